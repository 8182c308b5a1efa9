#version 330 core

// Shadow pass: the framebuffer has only a depth attachment, so nothing but
// the fragment's depth is written.

void main()
{
}
