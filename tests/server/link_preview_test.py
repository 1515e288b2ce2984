"""A share address as a chat's link unfolder reads it: no cookies, one redirect at most, the
page read by a real HTML parser (html5lib), og:image fetched and compared byte for byte with
the sign command's picture; the oEmbed answer checked for the fields every oEmbed consumer
needs of a photo (version, type, url, width, height).

    link_preview_test.py SERVER SIGN_COMMAND FACES
"""
import json
import subprocess
import sys
import unittest
import urllib.error
import urllib.parse
import urllib.request

import html5lib

from served import Served

SERVER, SIGN, FACES = sys.argv[1:4]
NS = '{http://www.w3.org/1999/xhtml}'


class OneRedirect(urllib.request.HTTPRedirectHandler):
    def __init__(self):
        self.followed = 0

    def redirect_request(self, *args):
        self.followed += 1
        if self.followed > 1:
            raise AssertionError('more than one redirect')
        return super().redirect_request(*args)


def unfold(url, headers=None):
    """What an unfolder gets: status, headers, body; no cookie jar, one redirect at most."""
    opener = urllib.request.build_opener(OneRedirect())
    request = urllib.request.Request(url, headers={'User-Agent': 'LinkUnfolder/1.0', **(headers or {})})
    try:
        with opener.open(request, timeout=10) as answer:
            return answer.status, answer.headers, answer.read()
    except urllib.error.HTTPError as refusal:
        return refusal.code, refusal.headers, refusal.read()


def tags(html):
    """The page's meta properties and names, its links and the person's link, as parsed."""
    document = html5lib.parse(html)
    head = document.find(f'{NS}head')
    meta = {}
    for element in head.iter(f'{NS}meta'):
        key = element.get('property') or element.get('name')
        if key:
            meta[key] = element.get('content')
    links = {(e.get('rel'), e.get('type')): e.get('href') for e in head.iter(f'{NS}link')}
    scripts = [e.get('src') for e in document.iter(f'{NS}script')]
    opener = [e.get('href') for e in document.iter(f'{NS}a') if e.get('id') == 'ouvrir']
    return meta, links, scripts, opener


def sign_command(*arguments):
    return subprocess.run([SIGN, '--faces', FACES, '-o', '-', *arguments], check=True, capture_output=True).stdout


def png_size(data):
    assert data[:8] == b'\x89PNG\r\n\x1a\n'
    return int.from_bytes(data[16:20], 'big'), int.from_bytes(data[20:24], 'big')


class LinkPreview(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.server = Served(SERVER, FACES, '--quiet')

    @classmethod
    def tearDownClass(cls):
        cls.server.__exit__()

    def test_the_share_address_unfolds_into_the_sign(self):
        cases = [
            ('/pancarte/22/Salut/les_amis', ['--face', '22', '--line', 'Salut', '--line', 'les amis'],
             'Salut les amis'),
            ('/pancarte/27/On_y_va_~q/%C3%A0_20_h?board=ffff00',
             ['--face', '27', '--line', 'On y va ?', '--line', 'à 20 h', '--board', '#FFFF00'], 'On y va ? à 20 h'),
            ('/pancarte/24/%22%3E%3Cscript%3Ea()%3C~sscript%3E/&amp;',
             ['--face', '24', '--line', '"><script>a()</script>', '--line', '&amp;'],
             '"><script>a()</script> &amp;'),
            ('/pancarte/05/Bravo?scale=3', ['--face', '05', '--line', 'Bravo', '--scale', '3'], 'Bravo'),
        ]
        for share, command, title in cases:
            with self.subTest(share):
                address = self.server.base + share
                status, headers, body = unfold(address)
                self.assertEqual(status, 200)
                self.assertTrue(headers['Content-Type'].startswith('text/html'))
                meta, links, scripts, opener = tags(body)
                self.assertEqual(meta['og:title'], title)
                self.assertIn(title.split(' ')[0], meta['og:description'])
                self.assertEqual(meta['twitter:card'], 'summary_large_image')
                self.assertTrue(meta['og:url'].startswith(self.server.base + '/pancarte/'))
                image = meta['og:image']
                self.assertTrue(image.startswith(self.server.base + '/signe/'), image)
                self.assertEqual(meta['og:image:type'], 'image/png')
                status, headers, picture = unfold(image)
                self.assertEqual(status, 200)
                self.assertEqual(headers['Content-Type'], 'image/png')
                self.assertEqual(picture, sign_command(*command, '--format', 'png'))
                self.assertEqual(png_size(picture), (int(meta['og:image:width']), int(meta['og:image:height'])))
                # No script but the page's own: the request's text stayed text.
                self.assertEqual(len(scripts), 1)
                self.assertEqual(unfold(urllib.parse.urljoin(address, scripts[0]))[0], 200)
                self.assertTrue(urllib.parse.urljoin(address, opener[0]).startswith(self.server.base + '/#'))

                # The oEmbed answer that the page points to.
                oembed = links[('alternate', 'application/json+oembed')]
                status, headers, answer = unfold(oembed)
                self.assertEqual(status, 200)
                self.assertEqual(headers['Content-Type'], 'application/json')
                self.assertEqual(headers['Access-Control-Allow-Origin'], '*')
                photo = json.loads(answer)
                self.assertEqual(photo['version'], '1.0')
                self.assertEqual(photo['type'], 'photo')
                for field in ('url', 'width', 'height'):
                    self.assertIn(field, photo)
                self.assertIsInstance(photo['width'], int)
                self.assertIsInstance(photo['height'], int)
                self.assertEqual((photo['width'], photo['height']), png_size(picture))
                self.assertEqual(unfold(photo['url'])[2], picture)
                self.assertEqual(photo['title'], title)

    def test_a_person_is_sent_on_to_the_sign_maker_page(self):
        address = self.server.base + '/pancarte/22/Salut/les_amis?board=FFFF00'
        _, _, body = unfold(address)
        _, _, scripts, opener = tags(body)
        self.assertEqual(opener, ['../../../#22/Salut/les_amis?board=FFFF00'])
        status, headers, script = unfold(urllib.parse.urljoin(address, scripts[0]))
        self.assertEqual(status, 200)
        self.assertTrue(headers['Content-Type'].startswith('text/javascript'))
        self.assertIn(b"getElementById('ouvrir')", script)
        self.assertIn(b'location.replace', script)

    def test_a_host_that_is_not_the_servers_gets_relative_addresses(self):
        # As behind a proxy that serves the server under a prefix it never sees: every
        # address of the page, read from where the reader found it, stays under it.
        # (urljoin drops an empty piece of a path, where a browser keeps it: the share
        # addresses with an empty line are followed in a browser behind nginx instead.)
        front = 'https://proxy.example/pancartes'
        cases = [('/pancarte/22/a', '/signe/22/a.png', '#22/a'),
                 ('/pancarte/27/un/deux/trois?board=ffff00', '/signe/27/un/deux/trois.png?board=FFFF00',
                  '#27/un/deux/trois?board=FFFF00'),
                 ('/pancarte/22/a/', '/signe/22/a.png', '#22/a')]
        for share, picture, fragment in cases:
            with self.subTest(share):
                _, headers, body = unfold(self.server.base + share, {'Host': 'evil.example'})
                meta, links, scripts, opener = tags(body)
                self.assertNotIn('evil', body.decode())
                self.assertEqual(headers['Vary'], 'Host')
                found = [meta['og:url'], meta['og:image'], meta['twitter:image'], *links.values(), *scripts, *opener]
                self.assertEqual(len(found), 7)
                for relative in found:
                    self.assertFalse(urllib.parse.urlsplit(relative).netloc, relative)
                    self.assertTrue(urllib.parse.urljoin(front + share, relative).startswith(front + '/'), relative)
                self.assertEqual(urllib.parse.urljoin(front + share, meta['og:image']), front + picture)
                self.assertEqual(urllib.parse.urljoin(front + share, opener[0]), front + '/' + fragment)

    def test_oembed_refusals_are_those_of_the_specification(self):
        ours = urllib.parse.quote(self.server.base + '/pancarte/22/a', safe='')
        for query, status in [(f'url={ours}&format=xml', 501),
                              ('url=' + urllib.parse.quote('https://ailleurs.example/pancarte/22/a', safe=''), 404),
                              (f'url={ours}&maxwidth=50', 404),
                              ('format=json', 400)]:
            with self.subTest(query):
                got, headers, body = unfold(f'{self.server.base}/oembed?{query}')
                self.assertEqual(got, status)
                self.assertEqual(headers['Content-Type'], 'text/plain; charset=utf-8')
                body.decode('utf-8')


if __name__ == '__main__':
    unittest.main(argv=sys.argv[:1])
