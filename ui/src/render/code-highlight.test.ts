import { describe, expect, it } from 'vitest';
import { fenceLanguages, highlightedCode, loadCodeLanguage } from './code-highlight';

describe('fence languages', () => {
  it('collects the language word of every fence line once', () => {
    const source = '```python\na\n```\n  ~~~~ Rust extra\n```\n```python\n`` not\ntext ```js';
    expect(fenceLanguages(source)).toEqual(['python', 'Rust']);
  });

  it('loads known languages and leaves unknown and plain ones uncoloured', async () => {
    expect(await loadCodeLanguage('nosuchlang')).toBe(false);
    expect(await loadCodeLanguage('text')).toBe(false);
    expect(await loadCodeLanguage('rs')).toBe(true);
    expect(highlightedCode('fn main() {}', 'rust')).toContain('<span class="tok-keyword">fn</span>');
    expect(highlightedCode('x', 'nosuchlang')).toBeNull();
  });
});
