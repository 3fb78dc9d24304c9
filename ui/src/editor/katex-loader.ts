// KaTeX, loaded on first use; a failed load is forgotten so that the next formula tries again.
type Katex = typeof import('katex').default;

let loading: Promise<Katex> | null = null;
let loaded: Katex | null = null;

/** KaTeX when it has been loaded, else null. */
export function katexNow(): Katex | null {
  return loaded;
}

/** Loads KaTeX and its style sheet once. */
export function loadKatex(): Promise<Katex> {
  loading ??= Promise.all([import('katex'), import('katex/dist/katex.min.css')]).then(
    ([module]) => (loaded = module.default),
    (error: unknown) => {
      loading = null;
      throw error;
    },
  );
  return loading;
}
