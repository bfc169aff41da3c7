// velmora-setup: starts the window system and loads frmInstaller.
int main() { return 0; }
