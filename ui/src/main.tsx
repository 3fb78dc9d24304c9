import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import { startBridge } from './shell/bridge';
import { startPreferences, startWindowAutoSync } from './settings';
import { App } from './shell/App';
import './styles/index.css';

startBridge();
// Before the first render, so that the window never shows the wrong theme or font size.
startPreferences();
startWindowAutoSync();

const container = document.getElementById('root');
if (!container) {
  throw new Error('index.html lacks the #root element');
}
createRoot(container).render(
  <StrictMode>
    <App />
  </StrictMode>,
);
