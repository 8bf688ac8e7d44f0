// Names of the notice screens.
TXL_DEFINE_VARIABLE(alpha)
TXL_DEFINE_VARIABLE(myroom)
