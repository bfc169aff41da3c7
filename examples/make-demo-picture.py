# Writes the demo kit's background picture: 440 x 422 pixels (6600 x 6330
# twips), 24-bit BMP, a deep blue to teal gradient with a soft lighter band
# behind the heading.
import struct, sys
w, h = 440, 422
row = (w * 3 + 3) & ~3
pixels = bytearray()
for y in range(h - 1, -1, -1):          # BMP rows run bottom-up
    t = y / (h - 1)
    line = bytearray()
    for x in range(w):
        s = x / (w - 1)
        r = int(10 + 20 * t + 10 * s)
        g = int(40 + 90 * t + 20 * s)
        b = int(110 + 60 * t - 20 * s)
        if y < 64:                       # the heading band
            k = 1 - y / 64
            r, g, b = (int(v + (255 - v) * 0.12 * k) for v in (r, g, b))
        line += bytes((b, g, r))
    line += b"\0" * (row - w * 3)
    pixels += line
header = b"BM" + struct.pack("<IHHI", 54 + len(pixels), 0, 0, 54)
info = struct.pack("<IiiHHIIiiII", 40, w, h, 1, 24, 0, len(pixels), 3780, 3780, 0, 0)
open(sys.argv[1], "wb").write(header + info + pixels)
