#!/usr/bin/env python3
"""Fails when an include runs from a lower layer to a higher one.

The layers are the numbered list between the "layers" markers of sdk/README.md, lowest first. A file
belongs to the longest layer path that prefixes it; the loopback servers (server/<name>) may include
platform, server/base, server/http, server/store and their own folder only (none another server's),
server/store (what they share beyond HTTP) and server/http (the HTTP layer they share) server/base
only, and server/base (what every part of them stands on) nothing of the others. Prints every offending include and exits 1 if there is one.
"""
import os
import re
import sys

ROOT = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", ".."))
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')


def read_layers():
    text = open(os.path.join(ROOT, "sdk", "README.md"), encoding="utf-8").read()
    block = text.split("<!-- layers:", 1)[1].split("<!-- end layers -->", 1)[0]
    return re.findall(r"^\d+\. `([^`]+)`", block, re.M)


def layer_of(path, layers):
    best = None
    for index, layer in enumerate(layers):
        if path == layer or path.startswith(layer + "/"):
            if best is None or len(layer) > len(layers[best]):
                best = index
    return best


def main():
    layers = read_layers()
    faults = []
    for top in ["platform", "engine", "sdk", "promo", "game", "app", "server"]:
        for folder, _, names in os.walk(os.path.join(ROOT, top)):
            for name in sorted(names):
                if not name.endswith((".h", ".cpp")):
                    continue
                source = os.path.relpath(os.path.join(folder, name), ROOT)
                for number, line in enumerate(open(os.path.join(ROOT, source), encoding="utf-8", errors="replace"), 1):
                    match = INCLUDE.match(line)
                    if not match or "/" not in match.group(1):
                        continue
                    target = match.group(1)
                    if source.startswith("server/base/"):
                        if not target.startswith("server/base/"):
                            faults.append(f"{source}:{number}: the servers' base includes {target}")
                        continue
                    if source.startswith("server/http/"):
                        if not target.startswith(("server/base/", "server/http/")):
                            faults.append(f"{source}:{number}: the servers' HTTP layer includes {target}")
                        continue
                    if source.startswith("server/store/"):
                        if not target.startswith(("server/base/", "server/store/")):
                            faults.append(f"{source}:{number}: the servers' shared store includes {target}")
                        continue
                    if source.startswith("server/"):
                        allowed = target.startswith(("platform/", "server/base/", "server/http/", "server/store/", "/".join(source.split("/")[:2]) + "/"))
                        if not allowed:
                            faults.append(f"{source}:{number}: a loopback server includes {target}")
                        continue
                    if target.startswith("server/"):
                        faults.append(f"{source}:{number}: client code includes the server's {target}")
                        continue
                    here, there = layer_of(source, layers), layer_of(target, layers)
                    if here is None or there is None:
                        continue
                    if there > here:
                        faults.append(f"{source}:{number}: {layers[here]} includes {target} of the higher layer {layers[there]}")
    for fault in faults:
        print(fault)
    if faults:
        print(f"{len(faults)} include(s) run against the layer order in sdk/README.md")
        return 1
    print(f"layer order holds over {len(layers)} layers")
    return 0


if __name__ == "__main__":
    sys.exit(main())
