#!/usr/bin/env python3
"""Writes a starting corpus for rx40_fuzz_scanlist into a directory: driver
scan buffers (a 32-bit record count, then the records) of plain and extended
records with SSID, rates, WPA and vendor elements, ad-hoc and infrastructure.

    fuzz/make_seeds.py CORPUS_DIR
    build/fuzz/rx40_fuzz_scanlist CORPUS_DIR -max_total_time=180
"""
import os
import struct
import sys


def wpa_element(group, pairwise, key_management):
    body = bytes([0x00, 0x50, 0xF2, 0x01, 0x01, 0x00, 0x00, 0x50, 0xF2, group])
    for suites in (pairwise, key_management):
        body += struct.pack("<H", len(suites)) + b"".join(bytes([0x00, 0x50, 0xF2, s]) for s in suites)
    return bytes([221, len(body)]) + body


def element(element_id, body):
    return bytes([element_id, len(body)]) + body


def record(last, name, extended, frequency=2437000, network_type=1, infrastructure=1, elements=b""):
    rates = bytes([0x82, 0x84, 0x8B, 0x96, 0x0C, 0x12, 0x18, 0x24])
    fixed = bytearray(116 if extended else 104)
    fixed[4:10] = bytes([0x00, 0x11, 0x22, 0x33, 0x44, last])
    struct.pack_into("<I", fixed, 12, len(name))
    fixed[16:16 + len(name)] = name
    struct.pack_into("<IiI", fixed, 48, 1, -55, network_type)
    struct.pack_into("<I", fixed, 72, frequency)
    struct.pack_into("<I", fixed, 92, infrastructure)
    fixed[96:104] = rates
    if extended:
        ies = bytes(12) + element(0, name) + element(1, rates) + elements
        struct.pack_into("<I", fixed, 112, len(ies))
        fixed += ies
    struct.pack_into("<I", fixed, 0, len(fixed))
    return bytes(fixed)


def seeds():
    vendor = element(221, bytes([0x00, 0x03, 0x7F, 0x03, 0x01, 0x00]))
    yield "plain", [record(1, b"home", False), record(2, b"cell", False, infrastructure=0)]
    yield "wpa", [record(1, b"office", True, elements=wpa_element(2, [2, 4], [1, 2])),
                  record(2, b"guest", True, frequency=5180000, network_type=2, elements=vendor)]
    yield "adhoc", [record(3, b"cell", True, infrastructure=0, elements=wpa_element(4, [4], [2])),
                    record(4, b"cell", True, infrastructure=0)]
    yield "hopping", [record(5, b"fh", True, network_type=0, frequency=4920000)]


def main():
    directory = sys.argv[1]
    os.makedirs(directory, exist_ok=True)
    for name, records in seeds():
        with open(os.path.join(directory, name), "wb") as out:
            out.write(struct.pack("<I", len(records)) + b"".join(records))


if __name__ == "__main__":
    main()
