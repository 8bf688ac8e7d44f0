// Names of the compatibility scripts: the older interface over the current built-ins.
TXL_DEFINE_BUILTIN(instance_create_depth)
TXL_DECLARE_SCRIPT(object_get_depth)
TXL_DECLARE_SCRIPT(instance_create)
