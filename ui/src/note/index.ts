// The note folder's door: the note page, and the pending search hit it reveals.
export { NotePage } from './NotePage';
export { type PendingReveal, REVEAL_SEARCH_EVENT, setPendingReveal } from './search-reveal';
