#!/usr/bin/env python3
"""Splits the data tree for the page (make web).

What the main menu needs goes into one package that the page loads before the game starts
(Emscripten's file_packager, data.data and data.js). The rest is served as files of their own
under SITE/data/ and fetched when the game first opens them: the sound effects, the music, the
videos and every picture file larger than LARGE_BYTES. velmora-files.js tells the page which
files those are, their sizes, and the length of each music track (the game asks for the lengths
at its start, long before a track is played).

    pack_data.py DATA_DIR SITE_DIR STAGING_DIR FILE_PACKAGER
"""
import json
import os
import shutil
import subprocess
import sys

# Folders fetched file by file, and the size above which any other file is fetched when opened.
# The English pictures (Graphics/en) are opened only by a game in English, so a Chinese game never
# downloads them.
LATER_FOLDERS = {'audio', 'mp3', 'movies'}
LATER_SUBFOLDERS = {('graphics', 'en')}
LARGE_BYTES = 2 * 1024 * 1024

# MPEG audio: bit rates (kbit/s) by version group and layer, sample rates by version.
BITRATES = {
    (1, 1): [0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448],
    (1, 2): [0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384],
    (1, 3): [0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320],
    (2, 1): [0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256],
    (2, 2): [0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160],
}
BITRATES[(2, 3)] = BITRATES[(2, 2)]
SAMPLE_RATES = {3: [44100, 48000, 32000], 2: [22050, 24000, 16000], 0: [11025, 12000, 8000]}


def mp3_length_ms(data):
    """The length of an MPEG audio file from its frame headers; -1 when none is found."""
    pos = 0
    if data[:3] == b'ID3' and len(data) >= 10:
        pos = 10 + ((data[6] & 0x7F) << 21 | (data[7] & 0x7F) << 14 |
                    (data[8] & 0x7F) << 7 | (data[9] & 0x7F))
    samples = 0
    rate = 0
    while pos + 4 <= len(data):
        b1, b2 = data[pos + 1], data[pos + 2]
        if data[pos] != 0xFF or (b1 & 0xE0) != 0xE0:
            pos += 1
            continue
        version = (b1 >> 3) & 3  # 3: MPEG-1, 2: MPEG-2, 0: MPEG-2.5
        layer = 4 - ((b1 >> 1) & 3)
        bitrate_index = b2 >> 4
        rate_index = (b2 >> 2) & 3
        if version == 1 or layer == 4 or bitrate_index in (0, 15) or rate_index == 3:
            pos += 1
            continue
        group = 1 if version == 3 else 2
        bitrate = BITRATES[(group, layer)][bitrate_index] * 1000
        rate = SAMPLE_RATES[version][rate_index]
        padding = (b2 >> 1) & 1
        if layer == 1:
            length = (12 * bitrate // rate + padding) * 4
            frame_samples = 384
        else:
            frame_samples = 1152 if layer == 2 or group == 1 else 576
            length = frame_samples // 8 * bitrate // rate + padding
        if length <= 4:
            pos += 1
            continue
        samples += frame_samples
        pos += length
    return samples * 1000 // rate if rate else -1


def main():
    if len(sys.argv) != 5:
        print(__doc__, file=sys.stderr)
        return 2
    data_dir, site, staging, packager = sys.argv[1:]
    later_root = os.path.join(site, 'data')
    for folder in (staging, later_root):
        shutil.rmtree(folder, ignore_errors=True)
        os.makedirs(folder)
    later = {}
    first_bytes = 0
    for root, dirs, names in os.walk(data_dir):
        dirs.sort()
        relative_root = os.path.relpath(root, data_dir)
        parts = [part.lower() for part in relative_root.split(os.sep)]
        top = parts[0]
        later_folder = top in LATER_FOLDERS or tuple(parts[:2]) in LATER_SUBFOLDERS
        for name in sorted(names):
            source = os.path.join(root, name)
            relative = os.path.normpath(os.path.join(relative_root, name))
            size = os.path.getsize(source)
            if later_folder or size > LARGE_BYTES:
                target = os.path.join(later_root, relative)
                entry = {'size': size}
                if name.lower().endswith('.mp3'):
                    with open(source, 'rb') as f:
                        entry['ms'] = mp3_length_ms(f.read())
                later['/data/' + relative.replace(os.sep, '/')] = entry
            else:
                target = os.path.join(staging, relative)
                first_bytes += size
            os.makedirs(os.path.dirname(target), exist_ok=True)
            shutil.copyfile(source, target)
    env = dict(os.environ, NODE_PATH=os.environ.get('NODE_PATH', '/usr/share/nodejs'))
    # The packager's reminder about -sFORCE_FILESYSTEM (the program has it) is shown only when the
    # packing fails.
    packed = subprocess.run([sys.executable, packager, os.path.join(site, 'data.data'),
                             '--preload', staging + '@/data',
                             '--js-output=' + os.path.join(site, 'data.js')],
                            env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    if packed.returncode != 0:
        print(packed.stderr, file=sys.stderr)
        return 1
    with open(os.path.join(site, 'velmora-files.js'), 'w') as f:
        f.write('// The data files the page fetches when the game first opens them (made by\n'
                '// tools/web/pack_data.py): their sizes, and the length of each music track.\n')
        f.write('var Module = window.Module || (window.Module = {});\n')
        f.write('Module.laterFiles = ' + json.dumps(later, indent=0, sort_keys=True) + ';\n')
    later_bytes = sum(e['size'] for e in later.values())
    print(f'data for the page: {first_bytes / 1048576:.1f} MB before the game starts, '
          f'{later_bytes / 1048576:.1f} MB in {len(later)} files fetched when first opened')
    return 0


if __name__ == '__main__':
    sys.exit(main())
