// A note of a given size (one mebibyte by default) of UTF-8 that uses every construct the live preview draws:
// headings, emphasis, links, inline code and math, lists, tasks, quotes, callouts, code blocks,
// tables and alignment blocks, in Chinese and English. The same text every time.

const WORDS_ZH = ['本地优先', '笔记', '编辑器', '每周计划', '会议记录', '项目', '复盘', '资料', '草稿', '同步'];
const WORDS_EN = ['local', 'notes', 'editor', 'weekly', 'plan', 'meeting', 'project', 'review', 'draft', 'outline'];

function paragraph(seed: number): string {
  const parts: string[] = [];
  for (let i = 0; i < 12; i++) {
    const zh = WORDS_ZH[(seed + i) % WORDS_ZH.length]!;
    const en = WORDS_EN[(seed * 3 + i) % WORDS_EN.length]!;
    switch ((seed + i) % 6) {
      case 0:
        parts.push(`**${zh}** ${en}`);
        break;
      case 1:
        parts.push(`*${en}* ${zh}`);
        break;
      case 2:
        parts.push(`\`${en}()\` ${zh}`);
        break;
      case 3:
        parts.push(`[${zh}](https://example.com/${en})`);
        break;
      case 4:
        parts.push(`$x_${i}^2$ ${en}`);
        break;
      default:
        parts.push(`${zh}${en}`);
    }
  }
  return `${parts.join('，')}。`;
}

function section(n: number): string {
  const lines = [`## 第 ${n} 节 Section ${n}`, '', paragraph(n), '', paragraph(n + 1), ''];
  lines.push(`- ${paragraph(n + 2)}`, `- ${WORDS_EN[n % 10]} item`, `  - nested ${WORDS_ZH[n % 10]}`, '');
  lines.push(`- [ ] ${WORDS_ZH[(n + 1) % 10]} todo`, `- [x] ${WORDS_EN[(n + 2) % 10]} done`, '');
  lines.push(`> ${paragraph(n + 3)}`, '');
  if (n % 3 === 0) {
    lines.push('```ts', `function section${n}(value: number): number {`, `  return value * ${n};`, '}', '```', '');
  }
  if (n % 4 === 0) {
    lines.push('| 列1 | 列2 | Column 3 |', '| --- | :---: | ---: |', `| ${WORDS_ZH[n % 10]} | **${n}** | ${WORDS_EN[n % 10]} |`, `| a \\| b | c | ${n * 2} |`, '');
  }
  if (n % 5 === 0) {
    lines.push(`> [!note:#fff6d6:light-bulb]`, `> ${paragraph(n + 4)}`, '');
  }
  if (n % 7 === 0) {
    lines.push('<div align="center">', `居中的 ${WORDS_EN[n % 10]}`, '</div>', '');
  }
  return lines.join('\n');
}

/** The benchmark note: a title line, then sections until the text reaches `bytes` (one mebibyte by default). */
export function generatedNote(bytes = 1 << 20): string {
  const encoder = new TextEncoder();
  const sections = ['# 大笔记 Large note', ''];
  let written = 0;
  for (let n = 1; written < bytes; n++) {
    const text = section(n);
    sections.push(text);
    written += encoder.encode(text).length + 1;
  }
  return sections.join('\n');
}
