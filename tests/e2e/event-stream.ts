import http from 'node:http';

export interface StreamEvent {
  name: string;
  payload: unknown;
}

// One window of the browser host: an open /events stream with the events it got.
export interface WindowStream {
  events: StreamEvent[];
  next(name: string, timeoutMs?: number): Promise<StreamEvent>;
  /** Settles when the host ends the stream. */
  ended: Promise<void>;
  close(): void;
}

export function openWindow(origin: string, token: string, label: string): Promise<WindowStream> {
  const url = new URL(origin);
  return new Promise((resolve, reject) => {
    const events: StreamEvent[] = [];
    const waiters: Array<() => void> = [];
    let endStream: () => void = () => undefined;
    const ended = new Promise<void>((r) => {
      endStream = r;
    });
    const outgoing = http.get(
      {
        host: url.hostname,
        port: url.port,
        path: `/events?window=${encodeURIComponent(label)}`,
        headers: { 'X-Twe-Token': token },
      },
      (incoming) => {
        if (incoming.statusCode !== 200) {
          reject(new Error(`events stream answered ${incoming.statusCode}`));
          return;
        }
        let buffer = '';
        incoming.setEncoding('utf8');
        incoming.on('data', (chunk: string) => {
          buffer += chunk;
          let cut: number;
          while ((cut = buffer.indexOf('\n\n')) >= 0) {
            const block = buffer.slice(0, cut);
            buffer = buffer.slice(cut + 2);
            let name = 'message';
            let data = '';
            for (const line of block.split('\n')) {
              if (line.startsWith('event: ')) name = line.slice(7);
              else if (line.startsWith('data: ')) data += line.slice(6);
            }
            if (data) {
              events.push({ name, payload: JSON.parse(data) });
              for (const wake of waiters.splice(0)) wake();
            }
          }
        });
        incoming.on('end', endStream);
        incoming.on('close', endStream);
        resolve({
          events,
          ended,
          async next(eventName, timeoutMs = 10_000) {
            const deadline = Date.now() + timeoutMs;
            for (;;) {
              const index = events.findIndex((e) => e.name === eventName);
              if (index >= 0) return events.splice(index, 1)[0]!;
              if (Date.now() > deadline) throw new Error(`no ${eventName} event`);
              await new Promise<void>((wake) => {
                waiters.push(wake);
                setTimeout(wake, 100);
              });
            }
          },
          close: () => outgoing.destroy(),
        });
      },
    );
    outgoing.on('error', reject);
  });
}
