// Names of the menu screens.
TXL_DEFINE_VARIABLE(option)
TXL_DEFINE_VARIABLE(current)
TXL_DEFINE_BUILTIN(game_end)
