-- The owner's phone page ("手机查看营业", served by MezzorServe) is a function of its own on the
-- rights screen. It shows the day's money to a phone, so no level has it by being left unsaved:
-- every level gets a row, and only the system managers' level (001, the first operator's) may.
INSERT INTO MENU (MENUNO, MENUNAME, Valid, ORDERno) VALUES ('miPhoneView', '手机查看营业', 1, 50);
INSERT INTO SYSRIGHTSET (LNO, RSFUN, RSNAME, RSRIGHT)
SELECT LNO, 'miPhoneView', '手机查看营业', CASE WHEN LNO = '001' THEN 1 ELSE 0 END FROM MANLEVEL;
