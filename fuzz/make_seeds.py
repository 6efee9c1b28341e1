#!/usr/bin/env python3
"""Writes a starting corpus for every fuzz target, one directory each
(CORPUS_ROOT/rx40_fuzz_NAME): small, valid inputs of each kind that the
fuzzer mutates from.

    fuzz/make_seeds.py CORPUS_ROOT
    build-fuzz/fuzz/rx40_fuzz_regfile CORPUS_ROOT/rx40_fuzz_regfile -max_total_time=180
"""
import os
import struct
import sys


# Scan lists: a 32-bit record count, then plain or extended records with
# SSID, rates, WPA and vendor elements, ad-hoc and infrastructure.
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


def scanlist_seeds():
    vendor = element(221, bytes([0x00, 0x03, 0x7F, 0x03, 0x01, 0x00]))
    lists = {
        "plain": [record(1, b"home", False), record(2, b"cell", False, infrastructure=0)],
        "wpa": [record(1, b"office", True, elements=wpa_element(2, [2, 4], [1, 2])),
                record(2, b"guest", True, frequency=5180000, network_type=2, elements=vendor)],
        "adhoc": [record(3, b"cell", True, infrastructure=0, elements=wpa_element(4, [4], [2])),
                  record(4, b"cell", True, infrastructure=0)],
        "hopping": [record(5, b"fh", True, network_type=0, frequency=4920000)],
    }
    for name, records in lists.items():
        yield name, struct.pack("<I", len(records)) + b"".join(records)




def regfile_seeds():
    yield "values", (b'REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\Demo]\r\n"Name"="text \\"quoted\\""\r\n'
                     b'"Count"=dword:0000002a\r\n"Blob"=hex:01,02,ff\r\n"List"=hex(7):61,00,62,00,00\r\n'
                     b'"Path"=hex(2):25,00\r\n@="default"\r\n"Old"=-\r\n')
    yield "removed", b"REGEDIT4\n\n[-HKEY_LOCAL_MACHINE\\Software\\Gone]\n\n[HKEY_LOCAL_MACHINE\\Software\\Long]\n\"Wrapped\"=hex:01,\\\n  02\n"


NETWORK = (b'{"ssid": "Studio-PSK", "bssid": "02:A0:00:00:00:03", "channel": 11, "signal": -55,'
           b' "security": "wpa-psk", "passphrase": "correct horse battery", "cipher": "aes"}')


def scenario_seeds():
    yield "network", NETWORK
    yield "adhoc", b'{"ssid": "LAN Party", "bssid": "02:A0:00:00:00:06", "mode": "adhoc", "channel": 3, "band": "b"}'
    yield "scenario", (b'{"adapter": {"mac": "02:52:58:34:30:0A", "country": "US", "driverVersion": "1.2.3.4",'
                       b' "driverDate": "2004-06-15"}, "dhcp": {"first": "192.168.40.100", "last": "192.168.40.199",'
                       b' "netmask": "255.255.255.0", "gateway": "192.168.40.1", "dns": ["192.168.40.1"]},'
                       b' "networks": [' + NETWORK + b',{"ssid": "Library-WEP", "bssid": "02:A0:00:00:00:02",'
                       b' "channel": 1, "band": "b", "security": "wep", "wepKey": "A1B2C3D4E5"}]}')


def control_seeds():
    yield "commands", (b"add-network " + NETWORK + b"\nstatus\nset-signal 02:A0:00:00:00:03 -70\n"
                       b"fail-oid 0x0D010217\nfail-oid 0x0D010217 off\ndelay-oid 218169623 250\n"
                       b"remove-network 02-A0-00-00-00-03\nunplug\nrestart-device\nplug\nrestart-device\n"
                       b"zero-config running\nzero-config absent\n")


def rtf_seeds():
    yield "styles", (b"{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}{\\colortbl;\\red255\\green0\\blue0;}"
                     b"\\f0\\fs20 Plain \\b bold\\b0 \\i italic\\i0 \\ul under\\ulnone \\cf1 red\\cf0\\par "
                     b"caf\\'e9 \\u8364? \\bullet \\emdash \\line {\\*\\generator x;}{\\pict 0102}\\tab end}")


def stored_record(name, value_type, data):
    return bytes([name, value_type, len(data)]) + data


def spelled_record(name, value_type, data):
    return bytes([255, len(name)]) + name + bytes([value_type, len(data)]) + data


# Indices into the fuzz target's table of stored names.
PROFILE_NAME, SSID, NETWORK_MODE, DS_CHANNEL, USE_PRIVACY, DEFAULT_KEY_ID, AUTHENTICATION_MODE = 6, 7, 8, 11, 20, 21, 22
KEY0, KEY0_TYPE, IS_WPA_ENABLED, WPA_TYPE, WPA_ENCRYPTION, WPA_AUTHENTICATION = 25, 29, 33, 34, 35, 36
WPA_PSK_PASSPHRASE, IP_SETTING_ENABLED, DHCP, IP_ADDRESS0, IP_MASK0, GATEWAY0 = 45, 47, 48, 49, 51, 53


def stored_seeds():
    dword = 4
    text = 1
    number = lambda value: struct.pack("<i", value)
    yield "profile", b"".join([
        stored_record(PROFILE_NAME, text, b"Office\0"), stored_record(SSID, text, b"office-net\0"),
        stored_record(NETWORK_MODE, dword, number(0)), stored_record(DS_CHANNEL, dword, number(6)),
        stored_record(USE_PRIVACY, dword, number(1)), stored_record(DEFAULT_KEY_ID, dword, number(0)),
        stored_record(AUTHENTICATION_MODE, dword, number(1)), stored_record(KEY0, text, b"abcde\0"),
        stored_record(KEY0_TYPE, dword, number(1)), stored_record(IP_SETTING_ENABLED, dword, number(1)),
        stored_record(DHCP, dword, number(0)), stored_record(IP_ADDRESS0, dword, number(0x0A00A8C0)),
        stored_record(IP_MASK0, dword, number(0x00FFFFFF)), stored_record(GATEWAY0, dword, number(0x0100A8C0))])
    yield "wpa", b"".join([
        stored_record(IS_WPA_ENABLED, dword, number(1)), stored_record(WPA_TYPE, dword, number(7)),
        stored_record(WPA_ENCRYPTION, dword, number(4)), stored_record(WPA_AUTHENTICATION, dword, number(4)),
        stored_record(WPA_PSK_PASSPHRASE, text, b"a passphrase of words\0"), spelled_record(b"Spam", dword, number(3))])
    yield "protected", b"0123456789ABCDEF0123456789ABCDEF0BFBFFBFBF"


def request(request_type, oid, buffer):
    return struct.pack("<4I", 0x51345852, request_type, oid, len(buffer)) + buffer


def configuration_block(name, network_type):
    block = bytearray(508)
    struct.pack_into("<I", block, 0, 6)
    block[41:41 + len(name)] = name
    struct.pack_into("<II", block, 76, len(name), network_type)
    struct.pack_into("<I", block, 352, 0x0D)
    return bytes(block)


def miniport_seeds():
    query, set_ = 0, 1
    ssid = struct.pack("<I", 12) + b"Harbour Open".ljust(32, b"\0")
    wep = struct.pack("<III", 17, 0x80000000, 5) + b"A1B2C"
    yield "standard", b"".join([
        request(set_, 0x0D01011A, b""), request(query, 0x0D010217, bytes(1)), request(query, 0x0D010217, bytes(4096)),
        request(set_, 0x0D010108, struct.pack("<I", 1)), request(set_, 0x0D010113, wep),
        request(set_, 0x0D01011B, struct.pack("<I", 0)), request(set_, 0x0D010102, ssid),
        request(query, 0x0D010101, bytes(6)), request(query, 0x0D010206, bytes(4)), request(query, 0x0D01011F, bytes(512)),
        request(query, 0x00010107, bytes(4)), request(query, 0x00020101, bytes(8)), request(set_, 0x0D010115, b"")])
    yield "private", b"".join([
        request(query, 0xFF300001, bytes(508)), request(set_, 0xFF300001, configuration_block(b"Studio-PSK", 1)),
        request(set_, 0xFF300001, configuration_block(b"Own cell", 2)[:452]), request(query, 0xFF100004, bytes(280)),
        request(set_, 0xFF00001F, struct.pack("<I", 0x5553)), request(query, 0xFF00001F, bytes(4)),
        request(set_, 0xFF300000, struct.pack("<I", 0)), request(query, 0xFF300000, bytes(4)),
        request(set_, 0xFF100301, struct.pack("<I", 1)), request(query, 0xFF00001E, bytes(168)),
        request(query, 0xFF000019, bytes(12288))])


def reply(status, data, needed=0):
    return struct.pack("<5I", 0x41345852, status, len(data), needed, len(data)) + data


def mx10_seeds():
    status = bytearray(280)
    struct.pack_into("<I", status, 132, 0x14000000 | 2437)
    struct.pack_into("<I", status, 140, 1)
    status[154:161] = b"HomeNet"
    struct.pack_into("<I", status, 220, 0x10 << 16 | 0x5553)
    struct.pack_into("<I", status, 260, 0x0D)
    configuration = struct.pack("<I", 6) + bytes(504)
    word = lambda value: reply(0, struct.pack("<I", value))
    yield "answers", b"".join([reply(0, bytes([0, 1, 2, 3, 4, 5])), reply(0, bytes(status)), reply(0, configuration),
                               word(0x5553), word(1), word(1), word(0), reply(0, bytes(168)), reply(0xC0010014, b"", 4096),
                               word(7), word(3)] * 3)
    yield "failures", reply(0xC0000001, b"") * 8


TARGETS = {
    "scanlist": scanlist_seeds, "regfile": regfile_seeds, "scenario": scenario_seeds, "control": control_seeds,
    "rtf": rtf_seeds, "stored": stored_seeds, "miniport": miniport_seeds, "mx10": mx10_seeds,
}


def main():
    for target, seeds in TARGETS.items():
        directory = os.path.join(sys.argv[1], "rx40_fuzz_" + target)
        os.makedirs(directory, exist_ok=True)
        for name, data in seeds():
            with open(os.path.join(directory, name), "wb") as out:
                out.write(data)


if __name__ == "__main__":
    main()
