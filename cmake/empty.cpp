// keeps an empty library linkable
