"""The real server for the Python tests: started on a free loopback port, stopped at the end;
and a request to it, or to a proxy in front of it."""
import re
import subprocess
import sys
import time
import urllib.error
import urllib.request


def get(url):
    """Status, headers and body of a GET, a refusal's as well."""
    try:
        with urllib.request.urlopen(url, timeout=10) as answer:
            return answer.status, answer.headers, answer.read()
    except urllib.error.HTTPError as refusal:
        return refusal.code, refusal.headers, refusal.read()


class Served:
    def __init__(self, program, faces, *arguments):
        self.process = subprocess.Popen([program, '--faces', faces, '--listen', '127.0.0.1:0', *arguments],
                                        stderr=subprocess.PIPE, text=True)
        deadline = time.monotonic() + 30
        self.port = None
        while self.port is None and time.monotonic() < deadline:
            line = self.process.stderr.readline()
            if not line:
                break
            found = re.search(r"à l'écoute sur http://[^ ]*:([0-9]+)/", line)
            if found:
                self.port = int(found.group(1))
        if self.port is None:
            self.process.kill()
            sys.exit('the server did not start')
        self.base = f'http://127.0.0.1:{self.port}'

    def __enter__(self):
        return self

    def __exit__(self, *_):
        self.process.terminate()
        self.process.wait(10)
