import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import { App } from './shell/App';
import { startBridge } from './shell/bridge';

startBridge();

const container = document.getElementById('root');
if (!container) {
  throw new Error('index.html lacks the #root element');
}
createRoot(container).render(
  <StrictMode>
    <App />
  </StrictMode>,
);
