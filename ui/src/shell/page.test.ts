import { describe, expect, it } from 'vitest';
import { bootstrapPage } from './page';

describe('the bootstrap parameter', () => {
  it.each([
    ['?bootstrap=workspaceHome', 'workspaceHome'],
    ['?bootstrap=trash', 'trash'],
    ['?window=content-1&bootstrap=settings', 'settings'],
    ['?bootstrap=' + encodeURIComponent('note:工作/周报 #3'), { note: '工作/周报 #3' }],
    ['?bootstrap=' + encodeURIComponent('notebook:A/B&C'), { notebook: 'A/B&C' }],
    ['', null],
    ['?bootstrap=', null],
    ['?bootstrap=note%3A', null],
    ['?bootstrap=notebook:', null],
    ['?bootstrap=home', null],
    ['?bootstrap=Trash', null],
  ])('%s opens %j', (search, expected) => {
    expect(bootstrapPage(search)).toEqual(expected);
  });
});
