#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""A TCP relay that holds every byte for a fixed time each way, so that a
share on this machine answers as one a few milliseconds away would.

Usage: delay_proxy.py LISTEN_PORT TARGET_PORT DELAY_MS [PORT_FILE]
Listens on 127.0.0.1; LISTEN_PORT 0 takes a free port, written to PORT_FILE.
"""
import asyncio
import sys


async def pipe(reader, writer, delay):
    """Copies reader to writer, each chunk sent `delay` seconds after it came."""
    loop = asyncio.get_running_loop()
    queue = asyncio.Queue()

    async def send():
        while True:
            due, data = await queue.get()
            if data is None:
                break
            wait = due - loop.time()
            if wait > 0:
                await asyncio.sleep(wait)
            writer.write(data)
            await writer.drain()
        writer.close()

    sender = asyncio.ensure_future(send())
    try:
        while True:
            data = await reader.read(65536)
            if not data:
                break
            queue.put_nowait((loop.time() + delay, data))
    finally:
        queue.put_nowait((0, None))
        await sender


async def serve(listen_port, target_port, delay, port_file):
    async def relay(client_reader, client_writer):
        server_reader, server_writer = await asyncio.open_connection("127.0.0.1", target_port)
        await asyncio.gather(pipe(client_reader, server_writer, delay),
                             pipe(server_reader, client_writer, delay),
                             return_exceptions=True)

    server = await asyncio.start_server(relay, "127.0.0.1", listen_port)
    port = server.sockets[0].getsockname()[1]
    if port_file:
        with open(port_file + ".new", "w") as out:
            out.write(f"{port}\n")
        import os
        os.replace(port_file + ".new", port_file)
    async with server:
        await server.serve_forever()


def main():
    if len(sys.argv) not in (4, 5):
        sys.exit(__doc__)
    listen_port, target_port = int(sys.argv[1]), int(sys.argv[2])
    delay = float(sys.argv[3]) / 1000.0
    port_file = sys.argv[4] if len(sys.argv) == 5 else None
    asyncio.run(serve(listen_port, target_port, delay, port_file))


if __name__ == "__main__":
    main()
