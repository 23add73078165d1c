-- One progress row per girl of the content database, in code order.
INSERT INTO girls (code, evolution_count) VALUES
  ('001', 0),
  ('002', 0),
  ('003', 0),
  ('004', 0),
  ('005', 0),
  ('006', 0),
  ('007', 0),
  ('008', 0),
  ('009', 0),
  ('010', 0),
  ('011', 0),
  ('012', 0);
