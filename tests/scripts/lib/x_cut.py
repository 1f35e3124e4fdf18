#!/usr/bin/env python3
"""x_cut.py REAL FAKE OPCODE: an X display :FAKE that hands every connection on to
:REAL, and drops them all, as a server that went away, the moment a client sends a
request of OPCODE (8, MapWindow, say), before the server sees it. Ends then."""
import os
import select
import signal
import socket
import struct
import sys


def main():
    real, fake, opcode = sys.argv[1], sys.argv[2], int(sys.argv[3])
    # Ended by its script, it takes its socket with it.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(0))
    path = f"/tmp/.X11-unix/X{fake}"
    listener = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    listener.bind(path)
    listener.listen(8)
    # client -> [its server connection, bytes not yet whole, byte order once set up]
    links = {}
    try:
        while True:
            servers = {link[0]: client for client, link in links.items()}
            ready, _, _ = select.select([listener, *links, *servers], [], [])
            for end in ready:
                if end is listener:
                    client, _ = listener.accept()
                    server = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
                    server.connect(f"/tmp/.X11-unix/X{real}")
                    links[client] = [server, b"", None]
                    continue
                client = servers.get(end, end)
                server = links[client][0]
                data = end.recv(65536)
                if not data:
                    client.close()
                    server.close()
                    del links[client]
                    continue
                if end is server:
                    client.sendall(data)
                elif not forward(links[client], data, opcode):
                    return
    finally:
        for client, link in links.items():
            client.close()
            link[0].close()
        os.unlink(path)


def forward(link, data, opcode):
    """Passes the whole requests of data on; False, nothing passed, at OPCODE's."""
    server, pending, order = link
    pending += data
    whole = 0
    while True:
        if order is None:  # the set-up: byte order, then the lengths of its name and data
            if len(pending) < 12:
                break
            order = "<" if pending[:1] == b"l" else ">"
            name, auth = struct.unpack(order + "HH", pending[6:10])
            size = 12 + (name + 3) // 4 * 4 + (auth + 3) // 4 * 4
        else:
            if len(pending) - whole < 4:
                break
            if pending[whole] == opcode:
                return False
            size = struct.unpack(order + "H", pending[whole + 2 : whole + 4])[0] * 4
            if size == 0:  # BIG-REQUESTS: the length follows
                if len(pending) - whole < 8:
                    break
                size = struct.unpack(order + "I", pending[whole + 4 : whole + 8])[0] * 4
        if len(pending) - whole < size:
            break
        whole += size
        if link[2] is None:
            link[2] = order
    server.sendall(pending[:whole])
    link[1] = pending[whole:]
    return True


if __name__ == "__main__":
    main()
