"""Shared helpers of the picture, font and sound generators."""
