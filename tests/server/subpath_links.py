"""A share page under a proxy's prefix, read as a chat reads it: every address in it, read
from where it was found, answers under the prefix, and oEmbed's answer too; under a
--public-url that carries the prefix, the absolute addresses carry it and oEmbed takes
share addresses under it, and only those.

    subpath_links.py FRONT/PREFIX FRONT/PREFIX   (without, then with --public-url)
"""
import html.parser
import json
import sys
import urllib.parse

from served import get

relative, public = sys.argv[1:3]
SHARE = '/pancarte/22/Salut/les_amis?board=ffff00'
SIGN = '/signe/22/Salut/les_amis.png?board=FFFF00'


class Addresses(html.parser.HTMLParser):
    """Every address a share page holds, by where it is."""
    def __init__(self):
        super().__init__()
        self.found = {}

    def handle_starttag(self, tag, attributes):
        a = dict(attributes)
        key = a.get('property') or a.get('name')
        if tag == 'meta' and key in ('og:url', 'og:image', 'twitter:image'):
            self.found[key] = a['content']
        elif tag == 'link':
            self.found[a['rel']] = a['href']
        elif tag in ('script', 'img'):
            self.found[tag] = a['src']
        elif tag == 'a':
            self.found['a#' + a['id']] = a['href']


def check(front, absolute):
    share = front + SHARE
    status, headers, body = get(share)
    assert status == 200, (share, status)
    parser = Addresses()
    parser.feed(body.decode())
    found = parser.found
    assert set(found) == {'og:url', 'og:image', 'twitter:image', 'canonical', 'alternate', 'script', 'img',
                          'a#ouvrir'}, found
    at = {key: urllib.parse.urljoin(share, address) for key, address in found.items()}
    for key, url in at.items():
        assert url.startswith(front + '/'), (key, url)
    assert at['og:image'] == at['twitter:image'] == at['img'] == front + SIGN, at
    assert at['og:url'] == at['canonical'] == front + SHARE.replace('ffff00', 'FFFF00'), at
    assert at['a#ouvrir'] == front + '/#22/Salut/les_amis?board=FFFF00', at
    if absolute:
        assert found['og:image'] == front + SIGN and 'Vary' not in headers, (found, headers)
    else:
        assert not urllib.parse.urlsplit(found['og:image']).netloc and headers['Vary'] == 'Host', (found, headers)
    picture = get(at['og:image'])
    assert picture[0] == 200 and picture[1]['Content-Type'] == 'image/png', picture[:2]
    script = get(at['script'])
    assert script[0] == 200 and b'ouvrir' in script[2], script[:2]
    status, _, answer = get(at['alternate'])
    assert status == 200, (at['alternate'], status, answer)
    photo = json.loads(answer)
    assert urllib.parse.urljoin(at['alternate'], photo['url']) == front + SIGN, photo
    assert urllib.parse.urljoin(at['alternate'], photo['provider_url']) == front + '/', photo
    return photo


check(relative, False)
check(public, True)
# oEmbed takes the share addresses under the public prefix, and only those.
asked = lambda url: get(public + '/oembed?url=' + urllib.parse.quote(url, safe=''))
status, _, answer = asked(public + '/pancarte/05/Bravo')
assert status == 200 and json.loads(answer)['url'] == public + '/signe/05/Bravo.png', (status, answer)
without = public.rsplit('/pancartes', 1)[0] + '/pancarte/05/Bravo'
assert asked(without)[0] == 404, without
print('share pages and oEmbed under', relative, 'and', public, ': every address under the prefix')
