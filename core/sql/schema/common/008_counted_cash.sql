-- The cash the cashier counted in the drawer at the handover; empty when nothing was counted.
ALTER TABLE PAY ADD COLUMN COUNTMONEY BIGINT;
