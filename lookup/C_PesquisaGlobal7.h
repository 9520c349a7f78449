#pragma once

// Style of a lookup dialog: with or without the search bar.
enum pgStyle {
    pgSingle = 0,     // plain list
    pgWordSearch = 1, // list with the search bar
};
