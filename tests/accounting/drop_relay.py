#!/usr/bin/python3
"""A relay between a PostgreSQL client and its server that drops the client's connection in the
middle of its work, as a gateway, a failover or an administrator ending sessions does:

  drop_relay.py SERVER_HOST SERVER_PORT SEED

It listens on a free port of 127.0.0.1 and prints "port N" once it does. Dropping a statement
means not passing it on: both ends of that connection are closed at once instead, so that what the
connection had sent in its open transaction is lost. Each drop is printed as a line: "drop in
transaction" when the connection had begun a transaction (a BEGIN not yet ended), "drop outside"
otherwise, followed by ": " and the start of the dropped statement. The client may connect again
through the relay. Each line read on stdin sets what is dropped from then on, and is answered
once it holds:

  0.012          by chance: each statement that writes (INSERT, UPDATE, DELETE) of any connection
                 is dropped with this chance (0 drops nothing)       -> "chance 0.012"
  write 3        the 3rd statement that writes from now on           -> "armed"
  match FROM books   the first statement, reads included, whose text holds these words (any case)
                                                                     -> "armed"
  writer 3       the 3rd statement from now on, reads included, of a connection that names
                 itself "Quillory repair" (the bridge's own writing connection)  -> "armed"
  keeper 3       the same, of the connection that names itself "Quillory records"  -> "armed"
  then writer 1  a drop armed once the armed one fell (any of the above; several are
                 armed in turn): a write cut off, then the take-out that follows it
                                                                     -> "armed"
  none           no armed drop, nor any to follow (the chance stays) -> "armed"
  count          how far the armed drop came                         -> "count SEEN FIRED", the
                 statements counted since it was armed (writes, or matching ones) and 1 when it
                 fell, 0 when not (yet)
  hold COMMIT    the first statement of the client's own connections whose text holds these
                 words (any case) is not passed on, nor anything after it on that connection
                 either way, as a server that stopped answering; the connection stays open,
                 its other connections go on                         -> "armed"; "held: " and the
                 start of the statement once it holds
  hold every COMMIT   the same, and from then on every connection, new ones included, is held
                 as well, as a whole server that stopped answering   -> "armed"
  hold down COMMIT    the same as "every", except that new connections are refused at once
                 (closed as soon as they come) until "go", as a server restarting -> "armed"
  go             what the held connections kept back is passed on, and they go on as before
                                                                     -> "going"
  hold COMMIT after UPDATE X   (hold or mute) the same, counting only statements after the
                 first one that holds the words after "after"        -> "armed"
  mute COMMIT    the first statement of the client's own connections whose text holds these
                 words (any case) is passed on, and from then on nothing the server sends back
                 on that connection reaches the client, as an answer lost on its way back; the
                 connection stays open                               -> "armed"; "muted: " and the
                 start of the statement once it is passed on

An armed drop falls once. "write" and "match" count only the statements of the client's own
connections: not those of the GnuCash bridge's own connections, which name themselves "Quillory
read-back" (it reads back what GnuCash wrote), "Quillory repair" (it takes out what a cut-off
write left) and "Quillory records" (it keeps the office's own table of what it sent); "writer"
counts only the repair's, "keeper" likewise only the records' own.
"""
import random
import socket
import struct
import sys
import threading

SERVER = (sys.argv[1], int(sys.argv[2]))
rng = random.Random(int(sys.argv[3]))
chance = [0.0]
# The armed drop: by "write" (left: how many writes to let pass first) or by "match" (pattern).
armed = {"by": None, "left": 0, "pattern": b"", "seen": 0, "fired": 0}
# The drops armed in turn after it: (by, argument).
following = []
lock = threading.Lock()
# The armed hold's words, and the held connections' gates (set while a connection flows).
hold = {"pattern": None, "every": False, "down": False, "after": None}
# The armed mute's words.
mute = {"pattern": None, "after": None}
held = []
# Cleared while every connection is held.
flowing = threading.Event()
flowing.set()
# Set while new connections are refused.
refusing = threading.Event()
WRITES = (b"INSERT", b"UPDATE", b"DELETE")
READ_BACK = b"Quillory read-back"
REPAIR = b"Quillory repair"
KEEPER = b"Quillory records"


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


def application_name(startup):
    """The application_name of a start-up message's parameters (name and value, each ended by 0)."""
    words = startup.split(b"\0")
    for name, value in zip(words[0::2], words[1::2]):
        if name == b"application_name":
            return value
    return b""


def armed_drop(text, role):
    """Whether the armed drop falls at this statement of a connection of this role ("client",
    "writer" or "reader")."""
    by = armed["by"]
    if by in ("writer", "keeper"):
        if role != by or not text:
            return False
        armed["seen"] += 1
        armed["left"] -= 1
        fire = armed["left"] == 0
    elif role != "client":
        return False
    elif by == "write" and text.startswith(WRITES):
        armed["seen"] += 1
        armed["left"] -= 1
        fire = armed["left"] == 0
    elif by == "match" and armed["pattern"] in text:
        armed["seen"] += 1
        fire = True
    else:
        return False
    if fire:
        armed["by"] = None
        armed["fired"] = 1
        if following:
            arm(*following.pop(0))
    return fire


def armed_at(what, text):
    """Whether an armed hold or mute falls at this statement of the client's own connections."""
    if what["pattern"] is None:
        return False
    if what["after"] is not None:
        if what["after"] in text:
            what["after"] = None
        return False
    return what["pattern"] in text


def words_of(text):
    """The words to look for, and those that must come first ("WORDS after OTHER WORDS")."""
    parts = (" " + text + " ").split(" after ", 1)
    pattern = " ".join(parts[0].split()).upper().encode()
    after = " ".join(parts[1].split()).upper().encode() if len(parts) == 2 else None
    return pattern, after


def arm(by, word):
    armed.update(by=by, seen=0, fired=0)
    if by in ("write", "writer", "keeper"):
        armed["left"] = max(int(word), 1)
    else:
        armed["pattern"] = " ".join(word.split()).upper().encode()


def client_to_server(client, server, gate, muted):
    in_transaction = False
    try:
        # The untyped messages first: SSL or GSS encryption requests, then the start-up message.
        while True:
            head = read_exactly(client, 8)
            length, code = struct.unpack("!II", head)
            rest = read_exactly(client, length - 8)
            flowing.wait()
            server.sendall(head + rest)
            if code not in (80877103, 80877104):
                break
        name = application_name(rest)
        role = {READ_BACK: "reader", REPAIR: "writer", KEEPER: "keeper"}.get(name, "client")
        while True:
            kind = read_exactly(client, 1)
            length = struct.unpack("!I", read_exactly(client, 4))[0]
            body = read_exactly(client, length - 4)
            text = b" ".join(statement(kind, body).split()).upper()
            drop = False
            with lock:
                if text.startswith(WRITES):
                    drop = rng.random() < chance[0]
                if not drop:
                    drop = armed_drop(text, role)
            if drop:
                what = text[:60].decode("utf-8", "replace")
                say(("drop in transaction: " if in_transaction else "drop outside: ") + what)
                close(client, server)
                return
            with lock:
                holds = role == "client" and armed_at(hold, text)
                if holds:
                    hold["pattern"] = None
                    gate.clear()
                    held.append(gate)
                    if hold["every"]:
                        flowing.clear()
                    if hold["down"]:
                        refusing.set()
            if holds:
                say("held: " + text[:60].decode("utf-8", "replace"))
            with lock:
                mutes = role == "client" and armed_at(mute, text)
                if mutes:
                    mute["pattern"] = None
                    muted.set()
            gate.wait()
            flowing.wait()
            if text.startswith(b"BEGIN") or text.startswith(b"START TRANSACTION"):
                in_transaction = True
            elif text.startswith((b"COMMIT", b"ROLLBACK", b"END")):
                in_transaction = False
            server.sendall(kind + struct.pack("!I", length) + body)
            if mutes:
                say("muted: " + text[:60].decode("utf-8", "replace"))
    except (EOFError, OSError):
        close(client, server)


def server_to_client(server, client, gate, muted):
    try:
        while True:
            data = server.recv(65536)
            if not data:
                break
            gate.wait()
            flowing.wait()
            if not muted.is_set():
                client.sendall(data)
    except OSError:
        pass
    close(client, server)


def serve(listener):
    while True:
        client, _ = listener.accept()
        if refusing.is_set():
            close(client)
            continue
        try:
            server = socket.create_connection(SERVER)
        except OSError:
            close(client)
            continue
        gate = threading.Event()
        gate.set()
        muted = threading.Event()
        threading.Thread(target=client_to_server, args=(client, server, gate, muted), daemon=True).start()
        threading.Thread(target=server_to_client, args=(server, client, gate, muted), daemon=True).start()


def main():
    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    listener.bind(("127.0.0.1", 0))
    listener.listen(64)
    threading.Thread(target=serve, args=(listener,), daemon=True).start()
    say("port %d" % listener.getsockname()[1])
    for line in sys.stdin:
        words = line.split(None, 1)
        if not words:
            continue
        with lock:
            if words[0] == "none":
                armed["by"] = None
                following[:] = []
                said = "armed"
            elif words[0] == "then" and len(words) == 2 and len(words[1].split(None, 1)) == 2:
                following.append(tuple(words[1].split(None, 1)))
                said = "armed"
            elif words[0] == "hold" and len(words) == 2:
                rest = words[1].split(None, 1)
                hold["down"] = rest[0] == "down" and len(rest) == 2
                hold["every"] = rest[0] in ("every", "down") and len(rest) == 2
                hold["pattern"], hold["after"] = words_of(rest[1] if hold["every"] else words[1])
                said = "armed"
            elif words[0] == "mute" and len(words) == 2:
                mute["pattern"], mute["after"] = words_of(words[1])
                said = "armed"
            elif words[0] == "go":
                for gate in held:
                    gate.set()
                held[:] = []
                refusing.clear()
                flowing.set()
                said = "going"
            elif words[0] == "count":
                said = "count %d %d" % (armed["seen"], armed["fired"])
            elif words[0] in ("write", "match", "writer", "keeper") and len(words) == 2:
                arm(words[0], words[1])
                said = "armed"
            else:
                try:
                    chance[0] = float(words[0])
                except ValueError:
                    continue
                said = "chance %s" % chance[0]
        say(said)


if __name__ == "__main__":
    main()
