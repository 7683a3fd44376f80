#!/usr/bin/env python3
"""Writes a BMP file's picture as a PAM file (8 bits a channel, RGB), which
cwebp then stores as lossless WebP for the page's data package: the browser
decodes the images there itself, so what it gets decides only the download.

    bmp_to_pam.py IN.bmp OUT.pam [--key R,G,B]

Reads uncompressed BMPs of 16 bits (5-5-5, or bit-field masks such as the
game's 5-6-5), 24 or 32 bits a pixel. Each channel is widened to 8 bits by
repeating its top bits (5-bit 0x1F becomes 0xFF), so narrowing it again
gives back the file's own value: the page shows the very pixels the desktop
does. With --key, the pixels of that colour, compared in the file's own
channel depths (as the page's SDL_SetColorKey compares them), are written
transparent (RGB with alpha): the image carries its colour key with it.
OUT is written under a temporary name beside it and renamed into place.
"""
import os
import stat
import struct
import sys
import tempfile


def read_regular(path):
    fd = os.open(path, os.O_RDONLY | os.O_NONBLOCK)
    with os.fdopen(fd, 'rb') as f:
        if not stat.S_ISREG(os.fstat(fd).st_mode):
            sys.exit(f'bmp_to_pam.py: {path} is not a regular file')
        return f.read()


def widen(value, bits):
    """A channel of `bits` bits as 8 bits."""
    if bits >= 8:
        return value >> (bits - 8)
    out, have = 0, 0
    while have < 8:
        out = (out << bits) | value
        have += bits
    return out >> (have - 8)


def channel(mask):
    """(shift, bits) of a bit-field mask."""
    if mask == 0:
        return 0, 0
    shift = (mask & -mask).bit_length() - 1
    return shift, bin(mask).count('1')


def narrow(value, bits):
    """An 8-bit channel value in `bits` bits."""
    return value >> (8 - bits) if bits < 8 else value


def decode(data):
    if data[:2] != b'BM' or len(data) < 54:
        raise ValueError('not a BMP file')
    offset = struct.unpack_from('<I', data, 10)[0]
    width, height, _, depth, compression = struct.unpack_from('<iiHHI', data, 18)
    if width <= 0 or height == 0 or width > 4096 or abs(height) > 4096:
        raise ValueError(f'size {width}x{height}')
    if depth == 16 and compression == 3:
        masks = struct.unpack_from('<III', data, 54)  # after the 40-byte header, or inside a longer one
    elif depth == 16 and compression == 0:
        masks = (0x7C00, 0x03E0, 0x001F)
    elif depth in (24, 32) and compression == 0:
        masks = None
    else:
        raise ValueError(f'{depth} bits a pixel, compression {compression}: not supported')
    depths = [8, 8, 8] if masks is None else [channel(m)[1] for m in masks]
    rows = abs(height)
    stride = (width * depth // 8 + 3) & ~3
    if offset + stride * rows > len(data):
        raise ValueError('pixel data cut short')
    pixels = bytearray(width * rows * 3)
    for y in range(rows):
        src = offset + stride * (rows - 1 - y if height > 0 else y)
        dst = y * width * 3
        if masks is None:
            step = depth // 8
            for x in range(width):
                b, g, r = data[src + x * step:src + x * step + 3]
                pixels[dst + x * 3:dst + x * 3 + 3] = bytes((r, g, b))
        else:
            fields = [channel(m) for m in masks]
            for x in range(width):
                value = data[src + 2 * x] | data[src + 2 * x + 1] << 8
                pixels[dst + x * 3:dst + x * 3 + 3] = bytes(
                    widen((value >> shift) & ((1 << bits) - 1), bits) for shift, bits in fields)
    return width, rows, bytes(pixels), depths


def main():
    args = sys.argv[1:]
    key = None
    if len(args) == 4 and args[2] == '--key':
        key = tuple(int(v) for v in args[3].split(','))
        args = args[:2]
    if len(args) != 2 or (key is not None and len(key) != 3):
        sys.exit('usage: bmp_to_pam.py IN.bmp OUT.pam [--key R,G,B]')
    source, target = args
    try:
        width, height, pixels, depths = decode(read_regular(source))
    except (OSError, ValueError, struct.error) as error:
        sys.exit(f'bmp_to_pam.py: {source}: {error}')
    if key is None:
        pam = f'P7\nWIDTH {width}\nHEIGHT {height}\nDEPTH 3\nMAXVAL 255\nTUPLTYPE RGB\nENDHDR\n'.encode() + pixels
    else:
        want = tuple(narrow(k, d) for k, d in zip(key, depths))
        rgba = bytearray()
        for i in range(0, len(pixels), 3):
            rgb = pixels[i:i + 3]
            keyed = tuple(narrow(v, d) for v, d in zip(rgb, depths)) == want
            rgba += rgb + (b'\x00' if keyed else b'\xff')
        pam = (f'P7\nWIDTH {width}\nHEIGHT {height}\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n'.encode()
               + bytes(rgba))
    folder = os.path.dirname(os.path.abspath(target))
    fd, temp = tempfile.mkstemp(prefix='.' + os.path.basename(target) + '.', dir=folder)
    try:
        with os.fdopen(fd, 'wb') as f:
            f.write(pam)
        os.replace(temp, target)
    except BaseException:
        os.unlink(temp)
        raise


if __name__ == '__main__':
    main()
