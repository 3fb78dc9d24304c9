export { fill, t, translateError } from './translate';
