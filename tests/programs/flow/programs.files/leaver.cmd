.exit resumed
