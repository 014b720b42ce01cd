// The floor of the start-up benchmark as a program of its own: a GTK3 window of the
// main window's size and place with one label, shown until the program is ended.
#include "label_window.h"

int main(int argc, char** argv) {
  gtk_init(&argc, &argv);
  GtkWidget* window = new_label_window();
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  gtk_widget_show_all(window);
  gtk_main();
  return 0;
}
