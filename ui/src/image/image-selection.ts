// Keeps `is-selected` on the drawn images whose whole source the main selection covers; runs
// after each update, once the widgets of the update are in the document.
import { EditorView } from '@codemirror/view';
import { markImageSelection } from './image-view';

export const imageSelectionMarks = EditorView.updateListener.of((update) => markImageSelection(update.view));
