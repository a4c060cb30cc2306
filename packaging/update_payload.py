#!/usr/bin/python3
"""Writes the payload of the update list that offers one Linux release (tools/update-signer signs it).

usage: update_payload.py OUT VERSION ISSUED NOTES URL SHA256 SIZE
"""
import json
import sys
from urllib.parse import urlsplit


def main():
    out, version, issued, notes, url, sha256, size = sys.argv[1:8]
    payload = {
        "schema": 1,
        "issued": issued,
        "allowed_hosts": [urlsplit(url).hostname],
        "products": {
            "Tovalin": {
                "name": "Trillix 8-Bit Effect",
                "notes": notes,
                "page": "https://fennick.audio/trillix",
                "version": version,
                "platforms": {"linux-x86_64": {"url": url, "sha256": sha256, "size": int(size)}},
            }
        },
    }
    with open(out, "w", encoding="utf-8") as file:
        json.dump(payload, file, indent=2, ensure_ascii=False)
        file.write("\n")


if __name__ == "__main__":
    main()
