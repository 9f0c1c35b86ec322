-- A desk has at most one open record, whatever several workstations do at the same moment.
CREATE UNIQUE INDEX UX_OPENDESK_ONE_OPEN ON OPENDESK (DESKNO) WHERE BALAFLAG = 0;
