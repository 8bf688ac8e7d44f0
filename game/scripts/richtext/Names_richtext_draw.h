// Names of the text element's draw: the typewriter method handles its uniform steps send on
// every draw.
TXL_DEFINE_VARIABLE(_u_iTypewriterMethod)
TXL_DEFINE_VARIABLE(_msdf_u_iTypewriterMethod)
