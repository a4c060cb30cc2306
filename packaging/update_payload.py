#!/usr/bin/python3
"""Writes the payload of the update list that offers one Linux release (tools/update-signer signs it).

usage: update_payload.py OUT PRODUCT_KEY PRODUCT_NAME PRODUCT_PAGE VERSION ISSUED NOTES URL SHA256 SIZE
"""
import json
import sys
from urllib.parse import urlsplit


def main():
    out, key, name, page, version, issued, notes, url, sha256, size = sys.argv[1:11]
    payload = {
        "schema": 1,
        "issued": issued,
        "allowed_hosts": [urlsplit(url).hostname],
        "products": {
            key: {
                "name": name,
                "notes": notes,
                "page": page,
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
