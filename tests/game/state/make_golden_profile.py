#!/usr/bin/env python3
"""Writes the golden game part of a saved profile, independently of the game's
own writer, straight from the documented layout (little-endian; the field
order of GameProfileFormat.cpp and LocationRecordFormat.cpp).

    make_golden_profile.py OUTPUT.bin

Besides OUTPUT.bin it writes OUTPUT.bin.offsets: one "name offset" line per
count or length that the damage tests overwrite, so they need not know the
layout themselves. The content is what GameProfileFormatTest.cpp expects."""

import struct
import sys


class Writer:
    def __init__(self):
        self.data = bytearray()
        self.offsets = {}

    def mark(self, name):
        self.offsets[name] = len(self.data)

    def u8(self, value):
        self.data += struct.pack('<B', value)

    def flag(self, value):
        self.u8(1 if value else 0)

    def u32(self, value):
        self.data += struct.pack('<I', value)

    def i32(self, value):
        self.data += struct.pack('<i', value)

    def f32(self, value):
        self.data += struct.pack('<f', value)

    def string(self, text):
        raw = text.encode('utf-8')
        self.u32(len(raw))
        self.data += raw

    def wide(self, text):
        raw = text.encode('utf-16-le')
        self.u32(len(raw) // 2)
        self.data += raw

    def blob(self, raw):
        self.u32(len(raw))
        self.data += raw

    def strings(self, texts):
        self.u32(len(texts))
        for text in texts:
            self.string(text)


def sorted_items(mapping):
    """Map entries in ascending byte-wise order of their keys."""
    return sorted(mapping.items(), key=lambda item: item[0].encode('utf-8'))


def write_node(w, node):
    for times in (node['keyframe'], node['visual']):
        w.u32(len(times))
        for name, seconds in sorted_items(times):
            w.string(name)
            w.f32(seconds)
    w.u32(len(node['children']))
    for name, child in sorted_items(node['children']):
        w.string(name)
        write_node(w, child)


EMPTY_NODE = {'keyframe': {}, 'visual': {}, 'children': {}}


def record(**fields):
    base = {
        'commands': [], 'aliases': {}, 'variables': {}, 'emitters': [], 'open_sub': '',
        'parent': '', 'time': 0.0, 'compacted': 0, 'threads': b'', 'state': b'',
        'spirits_enabled': False, 'spirits': [], 'animations': EMPTY_NODE, 'map_flags': 0,
        'events': [], 'music': '', 'reserved': [],
    }
    base.update(fields)
    return base


def write_record(w, rec, name):
    w.mark(name + '.commands')
    w.u32(len(rec['commands']))
    for obj, args, code, time in rec['commands']:
        w.string(obj)
        w.strings(args)
        w.i32(code)
        w.f32(time)
    for table in ('aliases', 'variables'):
        w.u32(len(rec[table]))
        for key, value in sorted_items(rec[table]):
            w.string(key)
            w.string(value)
    w.u32(len(rec['emitters']))
    for path, state in rec['emitters']:
        w.string(path)
        w.blob(state)
    w.string(rec['open_sub'])
    w.string(rec['parent'])
    w.f32(rec['time'])
    w.u32(rec['compacted'])
    w.mark(name + '.threads')
    w.blob(rec['threads'])
    w.blob(rec['state'])
    w.flag(rec['spirits_enabled'])
    w.u32(len(rec['spirits']))
    for spirit, count in rec['spirits']:
        w.string(spirit)
        w.i32(count)
    write_node(w, rec['animations'])
    w.u32(rec['map_flags'])
    w.strings(sorted(rec['events'], key=lambda text: text.encode('utf-8')))
    w.string(rec['music'])
    w.u32(len(rec['reserved']))
    for text, first, byte, second in rec['reserved']:
        w.string(text)
        w.f32(first)
        w.u8(byte)
        w.f32(second)


LOCATIONS = {
    'global': record(variables={'show_help': 'true', 'vx_mode': 'false', 'game_finished': 'false'}),
    'gpanel': record(variables={'panel_visible': 'true'}),
    'harbour': record(
        commands=[('door', ['true'], 6, 1.5), ('lamp', ['0.500000'], 4, 2.0),
                  ('', ['idle', 'true'], 2, 2.25)],
        aliases={'door': 'house.front.door'},
        variables={'visited': 'true', 'boat.state': 'moored'},
        emitters=[('fx.smoke', b'\x01\x02\x03')],
        open_sub='harbour_closeup', time=12.5, compacted=2,
        threads=b'TH', state=b'ST\x00',
        spirits_enabled=True, spirits=[('wisp', 3)],
        animations={'keyframe': {'main': 0.25}, 'visual': {},
                    'children': {'door': {'keyframe': {}, 'visual': {'open': 1.0}, 'children': {}}}},
        map_flags=5, events=['gate', 'bell'], music='harbour_theme',
        reserved=[('r', 1.0, 1, 2.0)]),
    'harbour_closeup': record(parent='harbour', time=0.75),
    'locations_map': record(),
    'toyvault': record(),
}


def main():
    if len(sys.argv) != 2:
        sys.stderr.write('usage: make_golden_profile.py OUTPUT.bin\n')
        return 2
    w = Writer()

    # 1 inventory
    w.mark('inventory')
    inventory = [('key_brass', 2), ('coin', 5)]
    w.u32(len(inventory))
    for name, count in inventory:
        w.mark('inventory.' + name)
        w.string(name)
        w.mark('inventory.' + name + '.count')
        w.i32(count)
    # 2 location records
    w.mark('locations')
    w.u32(len(LOCATIONS))
    for name, rec in sorted_items(LOCATIONS):
        w.mark('location.' + name)
        w.string(name)
        write_record(w, rec, 'location.' + name)
    # 3 objectives
    w.mark('aims')
    aims = [(1, 'aim_boat', 'Find the boat \u2713 \U0001F6A2')]
    w.u32(len(aims))
    for state, ident, text in aims:
        w.u32(state)
        w.string(ident)
        w.mark('aims.text')
        w.wide(text)
    # 4 help pages shown
    w.mark('help')
    help_shown = {'help_map': False, 'help_inventory': True}
    w.u32(len(help_shown))
    for ident, shown in sorted_items(help_shown):
        w.string(ident)
        w.flag(shown)
    # 5, 6 help enabled, expert mode
    w.flag(True)
    w.flag(False)
    # 7, 8 loop sounds, active areas
    w.mark('loop_sounds')
    w.strings(['wind_loop'])
    w.strings(['harbour.door'])
    # 9, 10 reserved flag, hint counter
    w.u8(7)
    w.u32(3)
    # 11 hidden-object records
    w.mark('ispy')
    w.u32(1)
    objects = {'bell': (False, True, (1.0, 2.0, 3.0), 'harbour_ispy_deck'),
               'anchor': (True, False, (0.0, 0.0, 0.0), 'harbour_ispy_deck')}
    w.mark('ispy.objects')
    w.u32(len(objects))
    for name, (found, interactive, position, location) in sorted_items(objects):
        w.string(name)
        w.flag(found)
        w.flag(interactive)
        for coordinate in position:
            w.f32(coordinate)
        w.string(location)
    w.string('harbour_ispy_deck')
    w.string('text')
    w.flag(True)
    # 12 chapter finished
    w.flag(False)
    # 13 goal sets
    w.strings(['goal_boat'])
    # 14 reserved numbers
    w.mark('reserved_numbers')
    numbers = [-1, 42]
    w.u32(len(numbers))
    for number in numbers:
        w.i32(number)
    # 15 reserved names
    w.strings(['alpha'])
    # 16 reserved triples
    w.u32(1)
    for text in ('a', 'b', 'c'):
        w.string(text)
    # 17, 18 diary, diary open
    w.mark('diary')
    w.strings(['entry_1', 'entry_2'])
    w.flag(True)
    # 19 statistics
    w.mark('statistics')
    counters = [1, 2, 3, 4, 5, 6]
    w.u32(len(counters))
    for counter in counters:
        w.i32(counter)
    w.mark('statistics.main_time')
    w.f32(3600.5)
    w.f32(12.25)
    # 20 reserved map
    w.mark('reserved_map')
    w.u32(1)
    w.string('slot')
    w.u8(1)
    w.u8(0)
    w.data += bytes(range(8))
    # 21 location history
    w.mark('history')
    w.string('harbour')
    w.strings(['lighthouse', 'beach'])
    # 22 music state
    w.mark('music')
    w.blob(b'MUSIC\x00\xff')

    with open(sys.argv[1], 'wb') as out:
        out.write(w.data)
    with open(sys.argv[1] + '.offsets', 'w') as out:
        for name, offset in w.offsets.items():
            out.write('%s %d\n' % (name, offset))
    return 0


if __name__ == '__main__':
    sys.exit(main())
