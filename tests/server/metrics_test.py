"""The real server's /metrics: after a known set of requests of several routes and
statuses, a scrape that promtool accepts and whose counters add up to what was sent;
a client that --metrics-from does not name gets the answer of an unknown address.

    metrics_test.py SERVER FACES
"""
import http.client
import shutil
import subprocess
import sys
import unittest
import urllib.parse

from served import Served

SERVER, FACES = sys.argv[1:3]
PROMTOOL = shutil.which('promtool')


def ask(port, target, method='GET', source='127.0.0.1'):
    connection = http.client.HTTPConnection('127.0.0.1', port, timeout=10, source_address=(source, 0))
    try:
        connection.request(method, target)
        answer = connection.getresponse()
        return answer.status, answer.headers, answer.read()
    finally:
        connection.close()


def samples(text):
    """Every sample of a scrape: {'name{labels}': value}."""
    out = {}
    for line in text.splitlines():
        if line and not line.startswith('#'):
            series, value = line.rsplit(' ', 1)
            out[series] = float(value)
    return out


def requests_series(route, status):
    return f'vesk_mivalys2_http_requests_total{{route="{route}",status="{status}"}}'


class Metrics(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        # 127.0.0.1 alone: 127.0.0.2, though on the loopback, is then refused.
        cls.server = Served(SERVER, FACES, '--quiet', '--metrics-from', '127.0.0.1')

    @classmethod
    def tearDownClass(cls):
        cls.server.__exit__()

    def scrape(self):
        status, headers, body = ask(self.server.port, '/metrics')
        self.assertEqual(status, 200)
        self.assertEqual(headers['Content-Type'], 'text/plain; version=0.0.4; charset=utf-8')
        self.assertEqual(headers['Cache-Control'], 'no-store')
        text = body.decode('utf-8')
        self.assertIsNotNone(PROMTOOL, 'promtool is missing (Debian package prometheus)')
        checked = subprocess.run([PROMTOOL, 'check', 'metrics'], input=text, capture_output=True, text=True,
                                 timeout=30)
        self.assertEqual(checked.returncode, 0, checked.stdout + checked.stderr)
        return samples(text)

    def test_counters_add_up_to_what_was_sent(self):
        port = self.server.port
        cjk = urllib.parse.quote('日本')
        # (target, method, route, status, times); the signs are drawn once each, then
        # come from the cache.
        sent = [
            *[(f'/signe/22/compte_{i}.png', 'GET', 'sign', 200, 1) for i in range(4)],
            ('/signe/22/compte_0.png', 'GET', 'sign', 200, 3),
            ('/signe/22/compte_1.png', 'HEAD', 'sign', 200, 1),
            (f'/signe/22/{cjk}.png', 'GET', 'sign', 200, 1),
            ('/signe/18/a.png', 'GET', 'sign', 404, 2),
            ('/signe/22/a~x.png', 'GET', 'sign', 400, 1),
            ('/healthz', 'GET', 'health', 200, 3),
            ('/', 'GET', 'page', 200, 2),
            ('/visages.json', 'GET', 'page', 200, 1),
            ('/pancarte/22/a', 'GET', 'share', 200, 1),
            ('/oembed', 'GET', 'oembed', 400, 1),
            ('/nulle-part', 'GET', 'other', 404, 2),
            ('/healthz', 'POST', 'other', 405, 1),
        ]
        expected = {}
        for target, method, route, status, times in sent:
            for _ in range(times):
                got, _, _ = ask(port, target, method)
                self.assertEqual(got, status, f'{method} {target}')
            key = requests_series(route, status)
            expected[key] = expected.get(key, 0) + times

        # Another loopback address, not named: the answer of an unknown address.
        refused = ask(port, '/metrics', source='127.0.0.2')
        unknown = ask(port, '/nulle-part')
        self.assertEqual(refused[0], 404)
        self.assertEqual(refused[2], unknown[2])
        self.assertNotIn(b'vesk_mivalys2', refused[2])
        expected[requests_series('metrics', 404)] = 1
        expected[requests_series('other', 404)] += 1

        self.scrape()
        scraped = self.scrape()
        # A scrape is counted once its answer has ended: the first one shows in the second.
        expected[requests_series('metrics', 200)] = 1
        counted = {k: v for k, v in scraped.items() if k.startswith('vesk_mivalys2_http_requests_total')}
        self.assertEqual(counted, expected)

        drawn = 5  # four signs and the one in another script
        table = [
            ('vesk_mivalys2_cache_hits_total', 4),
            ('vesk_mivalys2_cache_misses_total', drawn),
            ('vesk_mivalys2_cache_entries', drawn),
            ('vesk_mivalys2_render_duration_seconds_count', drawn),
            ('vesk_mivalys2_render_duration_seconds_bucket{le="+Inf"}', drawn),
            ('vesk_mivalys2_encode_duration_seconds_count', drawn),
            ('vesk_mivalys2_render_queue_depth', 0),
            ('vesk_mivalys2_overload_refusals_total', 0),
            ('vesk_mivalys2_log_lines_dropped_total', 0),
            # 日 and 本, which our fonts lack, each drawn by a font of the machine.
            ('vesk_mivalys2_font_fallbacks_total', 2),
        ]
        for series, value in table:
            self.assertEqual(scraped.get(series), value, series)
        self.assertGreater(scraped['vesk_mivalys2_cache_bytes'], 0)
        self.assertGreater(scraped['vesk_mivalys2_render_duration_seconds_sum'], 0)
        # The scrape's own connection at least.
        self.assertGreaterEqual(scraped['vesk_mivalys2_open_connections'], 1)
        self.assertEqual(len([k for k in scraped if k.startswith('vesk_mivalys2_build_info{')]), 1)


if __name__ == '__main__':
    unittest.main(argv=sys.argv[:1])
