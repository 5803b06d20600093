"""A map written by talvenor-cli opens in a standard image library with the
expected size and colours."""
import os
import subprocess
import sys
import tempfile

from PIL import Image

cli = sys.argv[1]
with tempfile.TemporaryDirectory() as folder:
    path = os.path.join(folder, "map")
    subprocess.run([cli, "--seed", "1", "--objects", "5", "--radius", "10", "--map", path + ".bmp"], check=True,
                   stdout=subprocess.DEVNULL)
    assert os.path.getsize(path + ".bmp") == 1000054
    image = Image.open(path + ".bmp").convert("RGB")
    assert image.size == (500, 500), image.size
    colours = set(image.getdata())
    assert colours == {(255, 255, 255), (0, 0, 0), (255, 0, 0), (0, 0, 255)}, colours
    assert image.getpixel((0, 0)) == (0, 0, 0), "frame"
    assert image.getpixel((250, 250)) == (255, 255, 255)
    assert image.getpixel((239, 421)) == (255, 0, 0), "query marker"
    assert image.getpixel((241, 430)) == (0, 0, 255), "a trail ray below the query"
print("1 passed, 0 failed")
