// Names of the start-up scripts: the object depth table and the generated global bodies.
TXL_DEFINE_VARIABLE(__objectDepths)
TXL_DEFINE_VARIABLE(__objectNames)
TXL_DEFINE_VARIABLE(__objectID2Depth)
TXL_DEFINE_VARIABLE(__window_command_hook_buffer)
TXL_DEFINE_BUILTIN(array_length_1d)
TXL_DEFINE_BUILTIN(array_create)
TXL_DEFINE_BUILTIN(asset_get_index)
TXL_DECLARE_SCRIPT(__global_object_depths)
