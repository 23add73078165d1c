#!/usr/bin/env python3
"""Builds one SQLite database from SQL files, in the order given, atomically."""
import os
import sqlite3
import sys


def main():
    if len(sys.argv) < 2:
        sys.exit("usage: build_db.py OUT.sqlite FILE.sql...")
    out, sources = sys.argv[1], sys.argv[2:]
    os.makedirs(os.path.dirname(os.path.abspath(out)), exist_ok=True)
    tmp = out + ".tmp"
    if os.path.exists(tmp):
        os.remove(tmp)
    con = sqlite3.connect(tmp)
    try:
        for path in sources:
            with open(path, encoding="utf-8") as f:
                try:
                    con.executescript(f.read())
                except sqlite3.Error as e:
                    sys.exit(f"{path}: {e}")
        con.commit()
        bad = con.execute("PRAGMA integrity_check").fetchone()[0]
        if bad != "ok":
            sys.exit(f"{out}: integrity check failed: {bad}")
    finally:
        con.close()
    os.replace(tmp, out)


if __name__ == "__main__":
    main()
