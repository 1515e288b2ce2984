#!/usr/bin/python3
"""The server's life as a service: what it tells the service manager (readiness, reload,
stop) and when; SIGHUP under load, which fails no request and serves the faces changed
on disk; sockets handed over, which a restart keeps without losing a connection; and
several --listen addresses at once, *:PORT among them.
   lifecycle_test.py SERVER FACES"""
import http.client
import os
import re
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import threading
import time
import unittest

SERVER, FACES = sys.argv[1], sys.argv[2]
LISTENING = re.compile(r"à l'écoute sur (http://[^ ]+/(?: et http://[^ ]+/)*)")


class Server:
    """The server started with `arguments`, its standard error read as it comes."""

    def __init__(self, arguments, environment=None, pass_fds=(), command=None):
        env = dict(os.environ, **(environment or {}))
        self.process = subprocess.Popen(command or [SERVER, *arguments], stderr=subprocess.PIPE, text=True,
                                        env=env, pass_fds=pass_fds)
        self.lines = []
        self.grew = threading.Condition()
        threading.Thread(target=self._read, daemon=True).start()
        said = self.wait_for(LISTENING, 30)
        if not said:
            self.process.kill()
            raise AssertionError('the server did not start: ' + self.errors())
        self.urls = said.group(1).split(' et ')

    def _read(self):
        for line in self.process.stderr:
            with self.grew:
                self.lines.append(line)
                self.grew.notify_all()

    def errors(self):
        with self.grew:
            return ''.join(self.lines)

    def wait_for(self, pattern, seconds):
        with self.grew:
            self.grew.wait_for(lambda: re.search(pattern, ''.join(self.lines)) is not None, seconds)
            return re.search(pattern, ''.join(self.lines))

    def port(self, index=0):
        return int(self.urls[index].rstrip('/').rsplit(':', 1)[1])

    def stop(self):
        self.process.send_signal(signal.SIGTERM)
        return self.process.wait(15)

    def __enter__(self):
        return self

    def __exit__(self, *_):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()
        self.process.stderr.close()


def fetch(port, target, host='127.0.0.1'):
    connection = http.client.HTTPConnection(host, port, timeout=10)
    try:
        connection.request('GET', target)
        reply = connection.getresponse()
        return reply.status, reply.getheader('ETag'), reply.read()
    finally:
        connection.close()


class Load:
    """Clients asking for distinct signs on new connections, a bounded number each,
    until stopped; every answer that is no 200 (or no answer) is kept."""

    def __init__(self, port, clients=4, most=400):
        self.failures, self.answered, self.stopping = [], 0, threading.Event()
        self.lock = threading.Lock()
        self.threads = [threading.Thread(target=self._ask, args=(port, n, most)) for n in range(clients)]
        for thread in self.threads:
            thread.start()

    def _ask(self, port, client, most):
        for n in range(most):
            if self.stopping.is_set():
                return
            target = f'/signe/{20 + n % 8}/Client_{client}/n{n}.png'
            try:
                status = fetch(port, target)[0]
            except OSError as failure:
                status = repr(failure)
            with self.lock:
                self.answered += 1
                if status != 200:
                    self.failures.append((target, status))

    def wait_answered(self, count, seconds=30):
        deadline = time.monotonic() + seconds
        while self.answered < count and time.monotonic() < deadline:
            time.sleep(0.02)
        return self.answered >= count

    def end(self):
        self.stopping.set()
        for thread in self.threads:
            thread.join(60)
        return self.failures


class Notifications:
    """A service manager's notification socket: the messages the server sends to it."""

    def __init__(self, folder):
        self.path = os.path.join(folder, 'notify')
        self.socket = socket.socket(socket.AF_UNIX, socket.SOCK_DGRAM)
        self.socket.bind(self.path)
        self.socket.settimeout(30)

    def next(self):
        return dict(line.split('=', 1) for line in self.socket.recv(4096).decode().splitlines())


class Lifecycle(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix='vesk-lifecycle-')
        self.faces = os.path.join(self.folder, 'Faces')
        shutil.copytree(FACES, self.faces)

    def tearDown(self):
        shutil.rmtree(self.folder)

    def test_the_manager_hears_ready_once_listening_then_reloading_and_stopping(self):
        notify = Notifications(self.folder)
        with notify.socket, Server(['--faces', self.faces, '--quiet', '--listen', '127.0.0.1:0',
                                    '--listen', '[::1]:0'], {'NOTIFY_SOCKET': notify.path}) as server:
            ready = notify.next()
            self.assertEqual(ready.get('READY'), '1', ready)
            # It names the ports the system chose: said once every socket listens.
            self.assertEqual(len(server.urls), 2, server.urls)
            self.assertEqual(ready.get('STATUS'), 'en service sur ' + ' et '.join(server.urls))
            self.assertEqual(fetch(server.port(0), '/healthz')[0], 200)
            self.assertEqual(fetch(server.port(1), '/healthz', '::1')[0], 200)

            server.process.send_signal(signal.SIGHUP)
            self.assertEqual(notify.next().get('RELOADING'), '1')
            self.assertEqual(notify.next().get('READY'), '1')
            self.assertTrue(server.wait_for(r'SIGHUP : visages relus dans « [^»]+ », 24 visages sur 24 servis', 10),
                            server.errors())

            server.process.send_signal(signal.SIGTERM)
            self.assertEqual(notify.next().get('STOPPING'), '1')
            self.assertEqual(server.process.wait(15), 0)
            said = server.errors()
            self.assertIn('SIGTERM : arrêt demandé', said)
            # One line per signal.
            self.assertEqual(len(re.findall('SIGHUP|SIGTERM', said)), 2, said)

    def test_sighup_under_load_fails_nothing_and_serves_the_faces_changed_on_disk(self):
        asked = '/signe/22/Avant/apr%C3%A8s.png'
        with Server(['--faces', self.faces, '--quiet', '--threads', '2']) as server:
            before = fetch(server.port(), asked)
            self.assertEqual(before[0], 200)
            # Held in the cache from now on, as the new faces come.
            self.assertEqual(fetch(server.port(), asked), before)
            shutil.copyfile(os.path.join(FACES, '25.bmp'), os.path.join(self.faces, '22.bmp'))
            load = Load(server.port(), most=2000)
            self.assertTrue(load.wait_answered(40))
            server.process.send_signal(signal.SIGHUP)
            self.assertTrue(server.wait_for('SIGHUP : visages relus', 10), server.errors())
            after = fetch(server.port(), asked)
            # The load goes on after the reload.
            self.assertTrue(load.wait_answered(load.answered + 40))
            failures = load.end()
            self.assertEqual(failures, [], server.errors())
            self.assertEqual(after[0], 200)
            self.assertTrue(after[2] != before[2], 'the bytes of the faces before the reload')
            self.assertNotEqual(after[1], before[1])
            self.assertEqual(server.stop(), 0)
        # What a server started anew on the changed faces answers, tag and bytes.
        with Server(['--faces', self.faces, '--quiet', '--listen', '127.0.0.1:0']) as fresh:
            self.assertTrue(fetch(fresh.port(), asked) == after, 'a server started anew answers otherwise')

    def test_a_reload_that_reads_no_face_keeps_the_faces_served(self):
        asked = '/signe/07/Gard%C3%A9.gif'
        with Server(['--faces', self.faces, '--quiet', '--cache-mb', '0']) as server:
            before = fetch(server.port(), asked)
            self.assertEqual(before[0], 200)
            os.rename(self.faces, self.faces + '-ailleurs')
            server.process.send_signal(signal.SIGHUP)
            said = server.wait_for(r'SIGHUP : aucun visage n\'a pu être lu dans « [^»]+ » \(.+\) : '
                                   r'les visages d\'avant servent toujours', 10)
            self.assertTrue(said, server.errors())
            self.assertEqual(fetch(server.port(), asked), before)
            # Faces back, and one unreadable: said in the same line, its signs 500.
            os.rename(self.faces + '-ailleurs', self.faces)
            with open(os.path.join(self.faces, '08.bmp'), 'w') as broken:
                broken.write('ceci n\'est pas une image BMP')
            server.process.send_signal(signal.SIGHUP)
            self.assertTrue(server.wait_for('23 visages sur 24 servis aux pancartes demandées désormais '
                                            r'\(polices inchangées\) ; visage illisible, ses pancartes répondront 500 : '
                                            'Image de bitmap non valide', 10), server.errors())
            self.assertEqual(fetch(server.port(), '/signe/08/a.png')[0::2],
                             (500, 'le visage 08 n\'a pas pu être lu au dernier rechargement\n'.encode()))
            self.assertEqual(fetch(server.port(), asked), before)

    def test_a_handed_socket_outlives_a_restart_and_no_connection_is_lost(self):
        listening = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        listening.bind(('127.0.0.1', 0))
        listening.listen(1024)
        port = listening.getsockname()[1]
        fd = listening.fileno()
        # As systemd hands a socket over: descriptor 3, LISTEN_FDS, and LISTEN_PID the
        # program's own.
        command = ['/bin/sh', '-c', f'LISTEN_PID=$$ LISTEN_FDS=1 exec "$0" "$@" 3<&{fd}', SERVER,
                   '--faces', self.faces, '--listen', '127.0.0.1:1']
        with Server([], pass_fds=(fd,), command=command) as first:
            self.assertEqual(first.urls, [f'http://127.0.0.1:{port}/'])
            self.assertIn('prises passées par le gestionnaire de services, --listen laissé', first.errors())
            load = Load(port, most=1000)
            self.assertTrue(load.wait_answered(40))
            self.assertEqual(first.stop(), 0, first.errors())
            with Server([], pass_fds=(fd,), command=command) as second:
                # The clients that waited through the restart are answered by the second.
                self.assertTrue(load.wait_answered(load.answered + 40))
                failures = load.end()
                self.assertEqual(failures, [], first.errors() + second.errors())
                self.assertEqual(second.stop(), 0)
                self.assertIn('GET /signe/', second.errors())
        listening.close()

    def test_star_listens_in_ipv6_and_ipv4_on_one_port(self):
        # Every interface, in a network of its own whose only interface is the loopback.
        if subprocess.run(['unshare', '-n', 'true'], capture_output=True).returncode != 0:
            self.skipTest('no network namespace of its own here (unshare -n)')
        errors = os.path.join(self.folder, 'errors')
        script = """ip link set lo up || exit 2
"$0" --faces "$1" --quiet --listen '*:8080' 2>"$2" & server=$!
for _ in $(seq 300); do grep -q 'écoute' "$2" && break; sleep 0.1; done
curl -sf -m 10 -o /dev/null http://127.0.0.1:8080/healthz && curl -sf -m 10 -g -o /dev/null 'http://[::1]:8080/healthz'
answered=$?
kill -TERM $server && wait $server && exit $answered"""
        run = subprocess.run(['unshare', '-n', 'sh', '-c', script, SERVER, self.faces, errors], timeout=60)
        with open(errors) as said:
            said = said.read()
        self.assertEqual(run.returncode, 0, said)
        self.assertIn("à l'écoute sur http://[::]:8080/ et http://0.0.0.0:8080/", said)

    def test_an_address_taken_twice_is_refused_before_any_start(self):
        with Server(['--faces', self.faces, '--quiet', '--listen', '127.0.0.1:0']) as taken:
            for listens in (['--listen', f'127.0.0.1:{taken.port()}'],
                            ['--listen', '[::1]:0', '--listen', f'127.0.0.1:{taken.port()}']):
                refused = subprocess.run([SERVER, '--faces', self.faces, *listens], capture_output=True, text=True,
                                         timeout=30)
                self.assertEqual(refused.returncode, 1, refused.stderr)
                self.assertIn(f'impossible d\'écouter sur 127.0.0.1:{taken.port()}', refused.stderr)
            self.assertEqual(fetch(taken.port(), '/healthz')[0], 200)


if __name__ == '__main__':
    unittest.main(argv=sys.argv[:1], verbosity=2)
