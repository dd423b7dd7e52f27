// Keeps the game library non-empty while the game folders fill up.
