"""Each route that /openapi.json documents, asked for with the description's own examples,
answers with a status and a content type that the description gives it; a few refusals
of each route answer with a status it documents. The description served is the source's.

    openapi_routes_test.py SERVER FACES OPENAPI_SOURCE
"""
import json
import re
import sys
import unittest
import urllib.parse

from served import Served, get

SERVER, FACES, SOURCE = sys.argv[1:4]


class DocumentedRoutes(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.server = Served(SERVER, FACES, '--quiet')
        status, headers, body = get(cls.server.base + '/openapi.json')
        assert status == 200, status
        cls.description = json.loads(body)
        cls.served = body
        cls.headers = headers

    @classmethod
    def tearDownClass(cls):
        cls.server.__exit__()

    def parameters(self, operation):
        out = []
        for parameter in operation.get('parameters', []):
            if '$ref' in parameter:
                parameter = self.description['components']['parameters'][parameter['$ref'].split('/')[-1]]
            out.append(parameter)
        return out

    def response(self, operation, status):
        response = operation['responses'].get(str(status))
        if response and '$ref' in response:
            response = self.description['components']['responses'][response['$ref'].split('/')[-1]]
        return response

    def check(self, operation, target, status):
        got, headers, _ = get(self.server.base + target)
        self.assertEqual(got, status, target)
        response = self.response(operation, got)
        self.assertIsNotNone(response, f'{target}: {got} is not documented')
        documented = response.get('content', {})
        if documented:
            self.assertIn(headers['Content-Type'].split(';')[0], documented, target)
        if 'Access-Control-Allow-Origin' in response.get('headers', {}):
            self.assertEqual(headers['Access-Control-Allow-Origin'], '*', target)

    def test_the_description_served_is_the_source(self):
        with open(SOURCE, 'rb') as source:
            self.assertEqual(self.served, source.read())
        self.assertEqual(self.description['openapi'], '3.1.0')
        self.assertEqual(self.headers['Access-Control-Allow-Origin'], '*')
        self.assertTrue(self.headers['ETag'])

    def test_every_documented_route_answers_as_documented(self):
        paths = self.description['paths']
        self.assertEqual(set(paths), {'/', '/signe/{visage}/{lignes}.{format}', '/pancarte/{visage}/{lignes}',
                                      '/oembed', '/visages.json', '/openapi.json', '/healthz',
                                      '/metrics'})
        for template, item in paths.items():
            operation = item['get']
            with self.subTest(template):
                target = template
                query = []
                for parameter in self.parameters(operation):
                    if 'example' not in parameter:
                        continue
                    example = str(parameter['example']).replace('127.0.0.1:8080', f'127.0.0.1:{self.server.port}')
                    if parameter['in'] == 'path':
                        target = target.replace('{' + parameter['name'] + '}', example)
                    else:
                        query.append(parameter['name'] + '=' + urllib.parse.quote(example, safe=''))
                self.assertNotIn('{', target)
                self.check(operation, target + ('?' + '&'.join(query) if query else ''), 200)
        # Each format the description lists.
        sign = paths['/signe/{visage}/{lignes}.{format}']['get']
        formats = [p for p in self.parameters(sign) if p['name'] == 'format'][0]['schema']['enum']
        for extension in formats:
            with self.subTest(extension):
                got, _, _ = get(f'{self.server.base}/signe/22/a.{extension}')
                # A format this build does not make yet is a documented 404.
                self.assertIn(str(got), sign['responses'])

    def test_refusals_are_documented(self):
        paths = self.description['paths']
        ours = urllib.parse.quote(self.server.base + '/pancarte/22/a', safe='')
        table = [
            ('/signe/{visage}/{lignes}.{format}', '/signe/18/a.png', 404),
            ('/signe/{visage}/{lignes}.{format}', '/signe/22/a~x.png', 400),
            ('/signe/{visage}/{lignes}.{format}', '/signe/22/' + 'a' * 2100 + '.png', 414),
            ('/pancarte/{visage}/{lignes}', '/pancarte/18/a', 404),
            ('/pancarte/{visage}/{lignes}', '/pancarte/05/a/b/c', 400),
            ('/oembed', f'/oembed?url={ours}&format=xml', 501),
            ('/oembed', '/oembed', 400),
            ('/oembed', '/oembed?url=https%3A%2F%2Fx.example%2F', 404),
        ]
        for template, target, status in table:
            with self.subTest(target[:60]):
                self.check(paths[template]['get'], target, status)


if __name__ == '__main__':
    unittest.main(argv=sys.argv[:1])
