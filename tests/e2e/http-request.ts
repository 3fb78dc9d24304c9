import http from 'node:http';

export interface Reply {
  status: number;
  headers: http.IncomingHttpHeaders;
  body: string;
}

export interface RequestOptions {
  method?: string;
  headers?: Record<string, string>;
  body?: string;
  /** Settle on the status line and headers: for streams that never end. */
  headersOnly?: boolean;
}

// node:http rather than fetch: tests need to send Host and Origin headers a browser would not allow.
export function request(origin: string, target: string, options: RequestOptions = {}): Promise<Reply> {
  const url = new URL(origin);
  return new Promise((resolve, reject) => {
    const outgoing = http.request(
      {
        host: url.hostname,
        port: url.port,
        path: target,
        method: options.method ?? 'GET',
        headers: options.headers ?? {},
      },
      (incoming) => {
        if (options.headersOnly) {
          incoming.destroy();
          resolve({ status: incoming.statusCode ?? 0, headers: incoming.headers, body: '' });
          return;
        }
        let body = '';
        incoming.setEncoding('utf8');
        incoming.on('data', (chunk: string) => {
          body += chunk;
        });
        incoming.on('end', () => resolve({ status: incoming.statusCode ?? 0, headers: incoming.headers, body }));
        incoming.on('error', reject);
      },
    );
    outgoing.on('error', reject);
    outgoing.end(options.body);
  });
}
