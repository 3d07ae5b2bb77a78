;included
