import { describe, expect, it } from 'vitest';
import type { Language } from '../i18n';
import { changeLanguage, changeMenuBarIcon } from './core-sync';

function languageSteps(options: { flushFails?: boolean; coreRefuses?: Language; localFails?: boolean } = {}) {
  const log: string[] = [];
  let local: Language = 'zh-CN';
  return {
    log,
    local: () => local,
    steps: {
      flush: async () => {
        log.push('flush');
        if (options.flushFails) {
          throw '保存失败';
        }
      },
      tellCore: async (language: Language) => {
        log.push(`core ${language}`);
        if (options.coreRefuses === language) {
          throw 'Unsupported language';
        }
        return null;
      },
      current: () => local,
      setLocal: (language: Language) => {
        log.push(`local ${language}`);
        if (options.localFails) {
          throw new Error('QuotaExceededError');
        }
        local = language;
      },
    },
  };
}

describe('changeLanguage', () => {
  it('flushes the drafts, tells the core, then switches the page', async () => {
    const { log, local, steps } = languageSteps();
    await changeLanguage('en', steps);
    expect(log).toEqual(['flush', 'core en', 'local en']);
    expect(local()).toBe('en');
  });

  it.each([
    ['a failed flush', { flushFails: true }, '保存失败', ['flush']],
    ['a refusal of the core', { coreRefuses: 'en' as Language }, 'Unsupported language', ['flush', 'core en']],
  ])('stops at %s and keeps the language', async (_case, options, failure, log) => {
    const run = languageSteps(options);
    await expect(changeLanguage('en', run.steps)).rejects.toBe(failure);
    expect(run.log).toEqual(log);
    expect(run.local()).toBe('zh-CN');
  });

  it('gives the core the previous language back when the page cannot switch', async () => {
    const { log, local, steps } = languageSteps({ localFails: true });
    await expect(changeLanguage('en', steps)).rejects.toThrow('QuotaExceededError');
    expect(log).toEqual(['flush', 'core en', 'local en', 'core zh-CN']);
    expect(local()).toBe('zh-CN');
  });

  it('reports the page failure even when the core refuses the way back', async () => {
    const { steps } = languageSteps({ localFails: true, coreRefuses: 'zh-CN' });
    await expect(changeLanguage('en', steps)).rejects.toThrow('QuotaExceededError');
  });
});

describe('changeMenuBarIcon', () => {
  it.each([true, false])('stores %s after the core accepted it', async (enabled) => {
    const log: string[] = [];
    await changeMenuBarIcon(enabled, {
      tellCore: async (value) => void log.push(`core ${value}`),
      store: (value) => void log.push(`store ${value}`),
    });
    expect(log).toEqual([`core ${enabled}`, `store ${enabled}`]);
  });

  it('stores nothing when the core fails', async () => {
    const stored: boolean[] = [];
    await expect(
      changeMenuBarIcon(false, {
        tellCore: async () => {
          throw '无法创建托盘：no host';
        },
        store: (value) => void stored.push(value),
      }),
    ).rejects.toBe('无法创建托盘：no host');
    expect(stored).toEqual([]);
  });
});
