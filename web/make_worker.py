#!/usr/bin/env python3
"""Writes the page's service worker: sw.js with the build's version (a digest
of the page's files) and the list of those files filled in.

    make_worker.py TEMPLATE PAGE_DIR OUT FILE...

FILEs are the page's files, relative to PAGE_DIR; the worker is written to
OUT (under a temporary name beside it, then renamed into place).
A new build whose files differ gets a new version, so browsers that kept
the old one take the new files and drop the old cache.
"""
import hashlib
import json
import os
import stat
import sys
import tempfile


def read_regular(path):
    fd = os.open(path, os.O_RDONLY | os.O_NONBLOCK)
    with os.fdopen(fd, 'rb') as f:
        if not stat.S_ISREG(os.fstat(fd).st_mode):
            sys.exit(f'make_worker.py: {path} is not a regular file')
        return f.read()


def main():
    if len(sys.argv) < 5:
        sys.exit('usage: make_worker.py TEMPLATE PAGE_DIR OUT FILE...')
    template, page, out, files = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4:]
    digest = hashlib.sha256()
    for name in files:
        digest.update(name.encode() + b'\0')
        digest.update(hashlib.sha256(read_regular(os.path.join(page, name))).digest())
    text = read_regular(template).decode()
    text = text.replace('@TWINFALL_PAGE_VERSION@', digest.hexdigest()[:16])
    text = text.replace('@TWINFALL_PAGE_FILES@', ', '.join(json.dumps(name) for name in files))
    fd, temp = tempfile.mkstemp(prefix='.' + os.path.basename(out) + '.', dir=os.path.dirname(os.path.abspath(out)))
    try:
        with os.fdopen(fd, 'w') as f:
            f.write(text)
        os.chmod(temp, 0o644)
        os.replace(temp, out)
    except BaseException:
        os.unlink(temp)
        raise


if __name__ == '__main__':
    main()
