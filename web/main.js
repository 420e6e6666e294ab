// @ts-check
// The page that is shipped: the page and its program, nothing more.
import {startPage} from './start.js';

startPage();
