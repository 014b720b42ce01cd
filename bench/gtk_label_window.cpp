// The floor of the start-up benchmark as a program of its own: a GTK3 window of the
// main window's size and place with one label, shown until the program is ended.
#include <gtk/gtk.h>

int main(int argc, char** argv) {
  gtk_init(&argc, &argv);
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), 363, 470);
  gtk_window_move(GTK_WINDOW(window), 50, 50);
  gtk_container_add(GTK_CONTAINER(window), gtk_label_new("未播放音乐"));
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  gtk_widget_show_all(window);
  gtk_main();
  return 0;
}
