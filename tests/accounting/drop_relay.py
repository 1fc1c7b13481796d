#!/usr/bin/python3
"""A relay between a PostgreSQL client and its server that drops the client's connection in the
middle of its work, as a gateway, a failover or an administrator ending sessions does:

  drop_relay.py SERVER_HOST SERVER_PORT SEED

It listens on a free port of 127.0.0.1 and prints "port N" once it does. Each line read on stdin
(answered "chance X" once it holds) sets the chance (0 to 1) that a statement which writes (INSERT, UPDATE, DELETE) is not passed on:
instead, both ends of that connection are closed at once, so that what the connection had sent
in its open transaction is lost. Each such drop is printed as a line: "drop in transaction" when
the connection had begun a transaction (a BEGIN not yet ended), "drop outside" otherwise. The
client may connect again through the relay; the chance holds for every connection.
"""
import random
import socket
import struct
import sys
import threading

SERVER = (sys.argv[1], int(sys.argv[2]))
rng = random.Random(int(sys.argv[3]))
chance = [0.0]
lock = threading.Lock()
WRITES = (b"INSERT", b"UPDATE", b"DELETE")


def say(line):
    with lock:
        sys.stdout.write(line + "\n")
        sys.stdout.flush()


def read_exactly(sock, n):
    data = b""
    while len(data) < n:
        part = sock.recv(n - len(data))
        if not part:
            raise EOFError()
        data += part
    return data


def close(*socks):
    for s in socks:
        try:
            s.shutdown(socket.SHUT_RDWR)
        except OSError:
            pass
        try:
            s.close()
        except OSError:
            pass


def statement(kind, body):
    """The text of a simple query ('Q') or of a statement being parsed ('P')."""
    if kind == b"Q":
        return body.split(b"\0", 1)[0]
    if kind == b"P":
        parts = body.split(b"\0", 2)
        return parts[1] if len(parts) > 1 else b""
    return b""


def client_to_server(client, server):
    in_transaction = False
    try:
        # The untyped messages first: SSL or GSS encryption requests, then the start-up message.
        while True:
            head = read_exactly(client, 8)
            length, code = struct.unpack("!II", head)
            server.sendall(head + read_exactly(client, length - 8))
            if code not in (80877103, 80877104):
                break
        while True:
            kind = read_exactly(client, 1)
            length = struct.unpack("!I", read_exactly(client, 4))[0]
            body = read_exactly(client, length - 4)
            text = statement(kind, body).lstrip().upper()
            if text.startswith(WRITES):
                with lock:
                    drop = rng.random() < chance[0]
                if drop:
                    say("drop in transaction" if in_transaction else "drop outside")
                    close(client, server)
                    return
            if text.startswith(b"BEGIN") or text.startswith(b"START TRANSACTION"):
                in_transaction = True
            elif text.startswith((b"COMMIT", b"ROLLBACK", b"END")):
                in_transaction = False
            server.sendall(kind + struct.pack("!I", length) + body)
    except (EOFError, OSError):
        close(client, server)


def server_to_client(server, client):
    try:
        while True:
            data = server.recv(65536)
            if not data:
                break
            client.sendall(data)
    except OSError:
        pass
    close(client, server)


def serve(listener):
    while True:
        client, _ = listener.accept()
        try:
            server = socket.create_connection(SERVER)
        except OSError:
            close(client)
            continue
        threading.Thread(target=client_to_server, args=(client, server), daemon=True).start()
        threading.Thread(target=server_to_client, args=(server, client), daemon=True).start()


def main():
    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    listener.bind(("127.0.0.1", 0))
    listener.listen(64)
    threading.Thread(target=serve, args=(listener,), daemon=True).start()
    say("port %d" % listener.getsockname()[1])
    for line in sys.stdin:
        try:
            value = float(line.strip())
        except ValueError:
            continue
        with lock:
            chance[0] = value
        say("chance %s" % value)


if __name__ == "__main__":
    main()
