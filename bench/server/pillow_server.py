#!/usr/bin/python3
"""The anchor of the sign server's benchmark: what a user would otherwise run, a small
Python server that draws the same sign layout with Pillow (python3-pil) and answers
the same addresses, one process per core sharing the port (SO_REUSEPORT), as a
deployment would run it.

    pillow_server.py --port 8081 --faces Faces --fonts assets/fonts [--processes N]

GET /signe/NN/line1[/line2[/line3]].{png,gif,jpg,bmp}[?writing=RRGGBB&board=..&background=..]
draws a 132 x 122 sign: the board, the image background, the face centred with its
bottom-left colour transparent, and each line centred on the board in the program's own
bold font at 11 pixels without smoothing. Its bytes are Pillow's, not the window's.
"""
import argparse
import io
import os
import signal
import socket
import sys
import urllib.parse
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

from PIL import Image, ImageDraw, ImageFont

FACES = list(range(1, 17)) + list(range(20, 28))
# Board height, background top and height in the saved picture, and lines shown.
TWO_LINES = (33, 54, 90, 2)
THREE_LINES = (52, 75, 69, 3)
BUTTON_FACE = (240, 240, 240)
FORMATS = {"png": ("PNG", "image/png"), "gif": ("GIF", "image/gif"),
           "jpg": ("JPEG", "image/jpeg"), "bmp": ("BMP", "image/bmp")}
ESCAPES = {"q": "?", "s": "/", "h": "#", "p": "%", "~": "~"}


def load_faces(folder):
    faces = {}
    for number in FACES:
        picture = Image.open(os.path.join(folder, "%02d.bmp" % number)).convert("RGB")
        key = picture.getpixel((0, picture.height - 1))
        mask = Image.eval(picture.convert("L"), lambda v: 255)
        mask.putdata([0 if p == key else 255 for p in picture.getdata()])
        faces[number] = (picture, mask)
    return faces


def unescape(text):
    out, i = [], 0
    while i < len(text):
        c = text[i]
        if c == "_":
            if text[i + 1:i + 2] == "_":
                out.append("_")
                i += 1
            else:
                out.append(" ")
        elif c == "~" and text[i + 1:i + 2] in ESCAPES:
            out.append(ESCAPES[text[i + 1]])
            i += 1
        else:
            out.append(c)
        i += 1
    return "".join(out)


def colour(value, default):
    if value is None:
        return default
    value = value.lstrip("#")
    if len(value) != 6:
        raise ValueError(value)
    return tuple(int(value[i:i + 2], 16) for i in (0, 2, 4))


class Signs:
    def __init__(self, faces_folder, fonts_folder):
        self.faces = load_faces(faces_folder)
        self.font = ImageFont.truetype(os.path.join(fonts_folder, "VeskSans-Bold.ttf"), 11)

    def draw(self, face, lines, writing, board, background, fmt):
        board_height, background_top, background_height, shown = TWO_LINES if face <= 16 else THREE_LINES
        if len(lines) > shown or any(len(line) > 23 for line in lines):
            raise ValueError("lines")
        image = Image.new("RGB", (132, 122), BUTTON_FACE)
        draw = ImageDraw.Draw(image)
        draw.fontmode = "1"
        draw.rectangle([0, 2, 131, 2 + board_height - 1], fill=board, outline=(255, 255, 255))
        draw.rectangle([0, background_top, 131, background_top + background_height - 1], fill=background)
        picture, mask = self.faces[face]
        image.paste(picture, ((132 - picture.width) // 2, 2 + (122 - picture.height) // 2), mask)
        for i, line in enumerate(lines):
            if line:
                width = draw.textlength(line, font=self.font)
                draw.text((4 + (125 - width) / 2, 3 + 19 * i), line, fill=writing, font=self.font)
        out = io.BytesIO()
        image.save(out, fmt)
        return out.getvalue()


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    signs = None

    def do_GET(self):
        url = urllib.parse.urlsplit(self.path)
        parts = url.path.split("/")
        try:
            if len(parts) < 4 or parts[1] != "signe":
                raise ValueError("route")
            face = int(parts[2])
            if face not in FACES:
                raise ValueError("face")
            last, extension = parts[-1].rsplit(".", 1)
            fmt, content_type = FORMATS[extension]
            lines = [unescape(urllib.parse.unquote(p, errors="strict")) for p in parts[3:-1] + [last]]
            query = urllib.parse.parse_qs(url.query)
            body = self.signs.draw(face, lines,
                                   colour(query.get("writing", [None])[0], (0, 0, 0)),
                                   colour(query.get("board", [None])[0], (255, 255, 255)),
                                   colour(query.get("background", [None])[0], BUTTON_FACE), fmt)
        except (ValueError, KeyError, UnicodeDecodeError):
            self.send_error(404)
            return
        self.send_response(200)
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(body)))
        self.send_header("Cache-Control", "public, max-age=31536000, immutable")
        self.end_headers()
        self.wfile.write(body)

    def log_message(self, *args):
        pass


class SharedPortServer(ThreadingHTTPServer):
    daemon_threads = True
    request_queue_size = 1024

    def server_bind(self):
        self.socket.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEPORT, 1)
        super().server_bind()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--port", type=int, required=True)
    parser.add_argument("--faces", required=True)
    parser.add_argument("--fonts", required=True)
    parser.add_argument("--processes", type=int, default=os.cpu_count())
    options = parser.parse_args()
    Handler.signs = Signs(options.faces, options.fonts)
    children = []
    for _ in range(options.processes):
        pid = os.fork()
        if pid == 0:
            signal.signal(signal.SIGTERM, lambda *_: os._exit(0))
            SharedPortServer(("127.0.0.1", options.port), Handler).serve_forever()
            os._exit(0)
        children.append(pid)

    def stop(*_):
        for child in children:
            os.kill(child, signal.SIGTERM)
        for child in children:
            os.waitpid(child, 0)
        sys.exit(0)

    signal.signal(signal.SIGTERM, stop)
    signal.signal(signal.SIGINT, stop)
    print("pillow_server: listening on 127.0.0.1:%d with %d processes" % (options.port, options.processes),
          file=sys.stderr, flush=True)
    signal.pause()


if __name__ == "__main__":
    main()
