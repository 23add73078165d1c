-- Facts about a man, revealed in ascending priority.
CREATE TABLE mens_infomation (
  men_code TEXT NOT NULL,
  priority INTEGER NOT NULL DEFAULT 0,
  infomation TEXT NOT NULL DEFAULT '',
  PRIMARY KEY (men_code, priority)
);
