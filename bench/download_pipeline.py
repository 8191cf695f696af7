#!/usr/bin/env python3
"""The whole-market download as a plain Python program would do it.

The yardstick for `fundscorer-cli download` in download_process_bench.py:
the same requests to the same server, the same reading of every fund by
member name, the same rating (capped returns, score, amplitude, composite,
grade, the four momentum ratios), the fund table and the ranked table written
as fresh SQLite files synced and renamed into place, the company table beside
them, and the day's best 1000 plus a compressed snapshot of every fund in the
history database. Standard library only (json, sqlite3, zlib, http.client).

Usage: download_pipeline.py BASE_URL DATA_DIR
"""

import http.client
import json
import math
import os
import sqlite3
import struct
import sys
import urllib.parse
import zlib
from collections import Counter

LIST_PATH = "/data/Net/info/all_F009_desc_0_0_{page}_19999_0_0_0_jsonp"
PAGE_SIZE = 19999
SCORE_WEIGHTS = [94, 88, 28, 12, 1.4, 0.4, 0.15, 0.15]
AMPLITUDE_WEIGHTS = [188, 110, 28, 12, 1.4, 0.7, 0.53, 0.05]
CAP_LIMITS = [20, 50, 70, 120, 180, 250, 450]
CAP_REPLACEMENTS = [None, None, 25, 30, 50, 100, 150]
RETURN_MEMBERS = ["F003N_FUND33", "F008", "F009", "F010", "F011", "F015N_FUND33", "F012"]
FIELDS = [
    ("基金代码", "TEXT"), ("基金名称", "TEXT"), ("净值", "REAL"), ("日", "REAL"), ("周", "REAL"),
    ("月", "REAL"), ("季", "REAL"), ("半年", "REAL"), ("一年", "REAL"), ("三年", "REAL"),
    ("成立", "REAL"), ("得分", "REAL"), ("振幅", "REAL"), ("综合得分", "REAL"), ("zf得分", "REAL"),
    ("净值日期", "TEXT"), ("破月线", "REAL"), ("破季线", "REAL"), ("破半年线", "REAL"), ("破年线", "REAL"),
]
ARCHIVE_KEEP = 1000


def number(text):
    try:
        value = float(text)
    except (TypeError, ValueError):
        return 0.0
    return value if math.isfinite(value) else 0.0


def trunc32(value):
    if not math.isfinite(value):
        return 0
    return max(-2**31, min(2**31 - 1, int(value)))


def fetch(connection, path):
    connection.request("GET", path)
    answer = connection.getresponse()
    body = answer.read()
    if answer.status != 200:
        raise SystemExit(f"list page answered {answer.status}")
    charset = "utf-8"
    for part in (answer.getheader("Content-Type") or "").split(";"):
        name, _, value = part.strip().partition("=")
        if name.lower() == "charset" and value:
            charset = value
    text = body.decode(charset)
    return json.loads(text[text.index("(") + 1:text.rindex(")")])


def fetch_market(base):
    address = urllib.parse.urlsplit(base)
    connection = http.client.HTTPConnection(address.hostname, address.port or 80)
    funds, seen, page = [], set(), 1
    while True:
        answer = fetch(connection, LIST_PATH.format(page=page))
        entries = (answer.get("data") or {}).get("data") or {}
        if isinstance(entries, dict):
            entries = list(entries.values())
        added = 0
        for entry in entries:
            code = entry.get("code", "")
            if code not in seen:
                seen.add(code)
                funds.append(entry)
                added += 1
        if len(entries) != PAGE_SIZE or added == 0:
            return funds
        page += 1


def capped(returns):
    whole = [trunc32(r) for r in returns]
    replaced = [False] * 7
    for k in range(7):
        if CAP_LIMITS[k] < whole[k]:
            replaced[k] = True
            whole[k] = int(CAP_REPLACEMENTS[k] or 0)
    if (whole[3] == whole[4] and CAP_LIMITS[4] < whole[4]) or (whole[2] == whole[3] and CAP_LIMITS[3] < whole[3]):
        for k in (2, 3, 4):
            replaced[k] = True
    return [float(CAP_REPLACEMENTS[k] or 0) if replaced[k] else returns[k] for k in range(7)]


def ratio(numerator, base, exponent):
    try:
        value = numerator / math.pow(base, exponent)
    except (ZeroDivisionError, ValueError, OverflowError):
        return None
    return round(value * 1000) / 1000 + 0.0 if math.isfinite(value) else None


def grade(composite, amplitude):
    difference = composite - amplitude
    if amplitude >= difference:
        return 32
    share = amplitude / difference
    for n in range(1, 32):
        if share < 0.05 * n:
            return n
    return 32


def rate(entry):
    returns = capped([number(entry.get(member)) for member in RETURN_MEMBERS])
    score = 0
    for k in range(7):
        score = trunc32(score + returns[k] * SCORE_WEIGHTS[k])
    score = trunc32(score * SCORE_WEIGHTS[7])
    amplitude = 0
    for k in range(6):
        here = abs(returns[k]) * AMPLITUDE_WEIGHTS[k]
        following = abs(returns[k + 1]) * AMPLITUDE_WEIGHTS[k + 1]
        amplitude = trunc32(amplitude + abs(here - following))
    amplitude = trunc32(amplitude * AMPLITUDE_WEIGHTS[7])
    composite = trunc32(score - amplitude)
    return (
        entry.get("code", ""), entry.get("name", ""), number(entry.get("newnet")), number(entry.get("prerate")),
        *returns, score, amplitude, composite, grade(composite, amplitude), entry.get("newdate", ""),
        ratio(returns[0], returns[1], 0.25), ratio(returns[1], returns[2], 0.33),
        ratio(returns[1], returns[3], 0.17), ratio(returns[1], returns[4], 0.08),
    )


def write_table(path, columns, rows):
    saving = path + ".saving"
    if os.path.exists(saving):
        os.remove(saving)
    db = sqlite3.connect(saving, isolation_level=None)
    db.execute("PRAGMA journal_mode=OFF")
    db.execute("PRAGMA synchronous=OFF")
    db.execute("BEGIN")
    db.execute("CREATE TABLE records (记录号 INTEGER PRIMARY KEY, " +
               ", ".join(f'"{name}" {kind}' for name, kind in columns) + ")")
    db.executemany("INSERT INTO records VALUES (?" + ", ?" * len(columns) + ")",
                   ((k + 1, *row) for k, row in enumerate(rows)))
    db.execute("COMMIT")
    db.close()
    descriptor = os.open(saving, os.O_RDONLY)
    os.fdatasync(descriptor)
    os.close(descriptor)
    os.replace(saving, path)


def snapshot(records):
    plain = bytearray(struct.pack("<I", len(records)))
    for record in records:
        code = record[0].encode()
        plain += struct.pack("<B", len(code)) + code
    for column in range(4, 11):
        plain += b"".join(struct.pack("<i", int(round(record[column] * 100))) for record in records)
    plain += b"".join(struct.pack("<i", int(round(record[2] * 10000))) for record in records)
    return zlib.compress(bytes(plain), 1)


def archive(path, records):
    day = Counter(record[15] for record in records).most_common(1)[0][0]
    dated = [record for record in records if record[15] == day]
    best = sorted(dated, key=lambda record: -record[13])[:ARCHIVE_KEEP]
    db = sqlite3.connect(path, isolation_level=None)
    db.execute("PRAGMA journal_mode=WAL")
    db.execute("PRAGMA synchronous=NORMAL")
    db.executescript(
        "CREATE TABLE IF NOT EXISTS days (day TEXT PRIMARY KEY, fund_count INTEGER, weights TEXT) WITHOUT ROWID;"
        "CREATE TABLE IF NOT EXISTS funds (day TEXT, rank INTEGER, code TEXT, composite INTEGER, score INTEGER,"
        " amplitude INTEGER, grade INTEGER, net_value REAL, net_date TEXT, PRIMARY KEY (day, rank)) WITHOUT ROWID;"
        "CREATE INDEX IF NOT EXISTS funds_by_code ON funds (code, day);"
        "CREATE TABLE IF NOT EXISTS snapshots (day TEXT PRIMARY KEY, data BLOB) WITHOUT ROWID;")
    db.execute("BEGIN")
    db.execute("DELETE FROM funds WHERE day = ?", (day,))
    db.execute("INSERT OR REPLACE INTO days VALUES (?, ?, ?)",
               (day, len(dated), json.dumps(SCORE_WEIGHTS + AMPLITUDE_WEIGHTS)))
    db.executemany("INSERT INTO funds VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
                   ((day, rank + 1, r[0], r[13], r[11], r[12], r[14], r[2], r[15]) for rank, r in enumerate(best)))
    db.execute("INSERT OR REPLACE INTO snapshots VALUES (?, ?)", (day, snapshot(dated)))
    db.execute("COMMIT")
    db.close()


def main():
    if len(sys.argv) != 3:
        raise SystemExit(__doc__)
    base, folder = sys.argv[1], sys.argv[2]
    funds = fetch_market(base)
    records = [rate(entry) for entry in funds]
    write_table(os.path.join(folder, "jijindata.edb"), FIELDS, records)
    ranked = sorted(records, key=lambda record: -record[13])
    write_table(os.path.join(folder, "paixudata.edb"), FIELDS, ranked)
    write_table(os.path.join(folder, "jijinxinxi.edb"), [("基金代码", "TEXT"), ("基金公司", "TEXT"), ("成立日期", "TEXT")],
                [(entry.get("code", ""), entry.get("orgname", ""), entry.get("clrq", "")) for entry in funds])
    archive(os.path.join(folder, "history.db"), records)
    print(f"downloaded {len(records)} funds")


if __name__ == "__main__":
    main()
