#!/usr/bin/env python3
"""Fails when a loopback server takes random numbers from anywhere but its secure source.

Every value of the servers that lets its holder in (tokens, keys, secrets, salts, links, grants) comes
from server/store/SecureRandom.cpp, which alone asks the system's secure generator. A general-purpose
generator (the standard library's engines, rand() and its kin) anywhere under server/ would give out
numbers whose history tells the next ones, and a second door to the secure generator would be a second
way to do one job. Prints every offending line and exits 1 if there is one.
"""
import os
import re
import sys

ROOT = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", ".."))
THE_SOURCE = os.path.join("server", "store", "SecureRandom.cpp")
# Generators no secret may come from.
WEAK = re.compile(r"#\s*include\s*<random>|\b(mt19937(_64)?|minstd_rand0?|ranlux\w*|knuth_b|default_random_engine|random_device"
                  r"|random_shuffle)\b|\b(s?rand|random|srandom|[dlmnj]rand48|rand_r)\s*\(")
# The secure generator itself, asked only by its one door.
SECURE = re.compile(r"\b(RAND_bytes|RAND_priv_bytes|getrandom|getentropy|arc4random\w*)\b|/dev/u?random")


def main():
    faults = []
    for folder, _, names in os.walk(os.path.join(ROOT, "server")):
        for name in sorted(names):
            if not name.endswith((".h", ".cpp", ".hpp", ".cc")):
                continue
            path = os.path.join(folder, name)
            relative = os.path.relpath(path, ROOT)
            with open(path, encoding="utf-8") as source:
                for number, line in enumerate(source, 1):
                    if WEAK.search(line) or (SECURE.search(line) and relative != THE_SOURCE):
                        faults.append(f"{relative}:{number}: {line.strip()}")
    for fault in faults:
        print(fault)
    if faults:
        print("the servers' random numbers come from server/store/SecureRandom.h only")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
