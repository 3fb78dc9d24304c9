// Waiting with a time limit: the PDF export gives up on a step that takes too long.

/** How long one waiting step of the PDF export may take. */
export const STEP_LIMIT_MS = 20_000;

/** Resolves as `work` does, or rejects with an Error carrying `message` once `limitMs` have passed. */
export function withinLimit<T>(work: Promise<T>, message: string, limitMs = STEP_LIMIT_MS): Promise<T> {
  let timer: ReturnType<typeof setTimeout> | undefined;
  const limit = new Promise<never>((_resolve, reject) => {
    timer = setTimeout(() => reject(new Error(message)), limitMs);
  });
  return Promise.race([work, limit]).finally(() => clearTimeout(timer));
}
